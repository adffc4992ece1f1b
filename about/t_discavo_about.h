#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace discavo::about {

// The About box: the program's name beside a picture, and one button that closes it.
class TDiscavo_About : public QDialog {
    Q_OBJECT
public:
    explicit TDiscavo_About(QWidget *owner);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;

    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createComponents();
};

} // namespace discavo::about
