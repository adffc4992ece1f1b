/*
 * Filters the window's events to drive a row of buttons from the keyboard. Keys are claimed at
 * ShortcutOverride and acted on at the KeyPress that follows, while the release of Alt switches
 * the highlight on or off. m_highlighted is the whole mode: -1 means inactive, and an index means
 * that button is drawn pressed. The buttons are held as raw pointers, so they must stay alive as
 * long as keys can arrive.
 */
#include "controls/menu_bar_keyboard.h"

#include "controls/bound_tool_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace discavo::controls {

MenuBarKeyboard::MenuBarKeyboard(QWidget *window, std::vector<BoundToolButton *> buttons)
    : QObject(window), m_window(window), m_buttons(std::move(buttons))
{
    window->installEventFilter(this);
}

bool MenuBarKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claim our keys before the window's shortcuts see them.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // triggering a shortcut.
        if (active() || buttonForAccelerator(key->key()) != nullptr) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        return keyPress(key->key(), key->modifiers());
    }
    case QEvent::KeyRelease:
        return keyRelease(static_cast<QKeyEvent *>(event)->key());
    case QEvent::WindowDeactivate:
    case QEvent::MouseButtonPress:
        leave();
        return false;
    default:
        return false;
    }
}

bool MenuBarKeyboard::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    // Platforms differ on whether the Alt press itself carries the Alt modifier.
    m_altAlone = key == Qt::Key_Alt;
    if (key == Qt::Key_Alt)
        return false;
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    if (active()) {
        switch (key) {
        case Qt::Key_Left:
            // The size is added first because % keeps the sign: with 3 buttons, going left from 0
            // gives (0 + 3 - 1) % 3 = 2, not -1. The list cannot be empty while a highlight
            // exists.
            highlight((m_highlighted + int(m_buttons.size()) - 1) % int(m_buttons.size()));
            return true;
        case Qt::Key_Right:
            highlight((m_highlighted + 1) % int(m_buttons.size()));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            pressHighlighted();
            return true;
        case Qt::Key_Escape:
            leave();
            return true;
        default:
            break;
        }
    }
    if (plain == Qt::NoModifier || plain == Qt::AltModifier) {
        if (BoundToolButton *button = buttonForAccelerator(key)) {
            leave();
            if (button->isEnabled())
                button->activate();
            return true;
        }
    }
    // While the strip is active, keys it has no use for are swallowed too.
    return active();
}

bool MenuBarKeyboard::keyRelease(int key)
{
    // Any other key pressed after Alt has cleared m_altAlone, so Alt+F does not light the strip on
    // release.
    if (key != Qt::Key_Alt || !m_altAlone)
        return false;
    m_altAlone = false;
    if (active())
        leave();
    else if (!m_buttons.empty())
        highlight(0);
    return true;
}

BoundToolButton *MenuBarKeyboard::buttonForAccelerator(int key) const
{
    for (BoundToolButton *button : m_buttons) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        // For "&File" the mnemonic is Alt+F; key() leaves out the Alt, so a bare F matches as
        // well. If two buttons share a letter, the first wins.
        if (!mnemonic.isEmpty() && (mnemonic[0].key() == Qt::Key(key)))
            return button;
    }
    return nullptr;
}

void MenuBarKeyboard::highlight(int index)
{
    if (m_highlighted >= 0)
        m_buttons[size_t(m_highlighted)]->setDown(false);
    m_highlighted = index;
    if (m_highlighted >= 0)
        m_buttons[size_t(m_highlighted)]->setDown(true);
}

void MenuBarKeyboard::leave() { highlight(-1); }

void MenuBarKeyboard::pressHighlighted()
{
    // Fetched before leave(), which resets the index to -1. Call only while active.
    BoundToolButton *button = m_buttons[size_t(m_highlighted)];
    leave();
    if (button->isEnabled())
        button->activate();
}

} // namespace discavo::controls
