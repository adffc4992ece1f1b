#pragma once

#include "mainwindow/offered_commands.h"
#include "media/media_control.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace discavo::controls {
class BoundToolButton;
class CoolBar;
class Gauge;
class OpenDialog;
class StatusBar;
class ToolBar;
} // namespace discavo::controls

namespace discavo::mainwindow {

struct Command;

// The main window. Its fields are the components of its form definition, named as
// the form names them; its methods are the handlers the form binds.
class TDiscavo : public QWidget {
    Q_OBJECT
public:
    // The device layer's environment (soundfont, CD drive and tray, sinks) is the media
    // control's; the program passes none and gets the system's.
    explicit TDiscavo(std::shared_ptr<const mci::DeviceEnvironment> environment = nullptr, QWidget *parent = nullptr);
    ~TDiscavo() override;

    // Components, in creation order.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    controls::Gauge *Gauge1 = nullptr;
    controls::CoolBar *CoolBar1 = nullptr;
    controls::ToolBar *ToolBar1 = nullptr;
    controls::BoundToolButton *Control_menu = nullptr;
    controls::BoundToolButton *Version_menu = nullptr;
    controls::ToolBar *ToolBar2 = nullptr;
    controls::BoundToolButton *ToolButton2 = nullptr;
    QWidget *ToolButton7 = nullptr;
    controls::BoundToolButton *ToolButton_SeleteFile = nullptr;
    controls::BoundToolButton *ToolButton_play = nullptr;
    controls::BoundToolButton *ToolButton_stop = nullptr;
    controls::BoundToolButton *ToolButton_pause = nullptr;
    controls::BoundToolButton *ToolButton_resume = nullptr;
    controls::BoundToolButton *ToolButton_prev = nullptr;
    controls::BoundToolButton *ToolButton_back = nullptr;
    controls::BoundToolButton *ToolButton_next = nullptr;
    controls::BoundToolButton *ToolButton_last = nullptr;
    QWidget *ToolButton4 = nullptr;
    controls::BoundToolButton *ToolButton6 = nullptr;
    QWidget *ToolButton8 = nullptr;
    controls::BoundToolButton *ToolButton5 = nullptr;
    QWidget *ToolButton1 = nullptr;
    controls::StatusBar *StatusBar1 = nullptr;
    std::unique_ptr<media::MediaControl> MciPlayer1;
    QMenu *PopupMenu1 = nullptr;
    QAction *Control = nullptr;
    QAction *Control_SeleteFile = nullptr;
    QAction *Control_play = nullptr;
    QAction *Control_stop = nullptr;
    QAction *Control_pause = nullptr;
    QAction *Control_resume = nullptr;
    QAction *control_prev = nullptr;
    QAction *Control_back = nullptr;
    QAction *Control_next = nullptr;
    QAction *control_last = nullptr;
    QAction *seperator2 = nullptr;
    QAction *Control_ejectCD = nullptr;
    QAction *seperator1 = nullptr;
    QAction *Control_exit = nullptr;
    QAction *Version = nullptr;
    QAction *About = nullptr;
    QTimer *Timer1 = nullptr;
    controls::OpenDialog *FileOpenDialog = nullptr;

    // Handlers bound by the form definition.
    void Timer1Timer();
    void Control_ejectCDClick();
    void FormCreate();
    void FormPaint();
    void Control_exitClick();
    void FormMouseMove();
    void AboutClick();
    void Control_playClick();
    void Control_stopClick();
    void Control_pauseClick();
    void Control_resumeClick();
    void Control_backClick();
    void Control_nextClick();
    void Control_SeleteFileClick();
    void control_lastClick();
    void control_prevClick();

    // What the selection command does once a name is chosen: caption, file name, play pair.
    void selectMediaFile(const QString &path);
    // A file handed over from outside the dialog (command line, drop, media controls):
    // selected as if chosen in the dialog, then played as if "播放文件" were pressed.
    void selectAndPlay(const QString &path);
    // Moves a running file to a place and plays on from there, as the 10-second jumps do.
    void seekTo(int32_t milliseconds);

    // For those who follow the player from outside the form (the desktop's media controls):
    // the media layer's state, and the commands the form offers now. Reading changes nothing.
    const media::PlayerState &playerState() const { return MciPlayer1->state(); }
    OfferedCommands offeredCommands() const;

Q_SIGNALS:
    void offeredCommandsChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createComponents(std::shared_ptr<const mci::DeviceEnvironment> environment);
    void createMenu();
    void createLabels();
    void createCoolBar();
    void createStatusBar();
    void createNonVisual(std::shared_ptr<const mci::DeviceEnvironment> environment);
    void bindHandlers();
    void bindCommandControls();
    void announceOfferedCommands();
    void dropControlMenu();
    QPoint controlMenuPosition(const QSize &menuSize) const;
    controls::BoundToolButton *addBoundButton(controls::ToolBar *bar, QAction *item, int imageIndex, const char *name,
                                              int width, int height);
    QAction *addItem(QMenu *menu, const Command &command);
    QMenu *addSubmenu(const char *name, const QString &caption, const QString &hint, QAction *TDiscavo::*field);
    // Enables or disables every transport command pair, item first, in the order of each.
    void setTransportEnabled(bool enabled);
    // The open medium's length in the length labels, as the gauge's maximum and as the
    // armed end: at play, and again when the device learns the exact length.
    void showLength();
    void followLength();
};

// The one main window of the program (the form named Discavo), set by the entry.
extern TDiscavo *Discavo;

} // namespace discavo::mainwindow
