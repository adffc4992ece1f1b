#!/usr/bin/env python3
"""Reads and drives the player's windows through the accessibility bus (AT-SPI), as a
screen reader does: with no input devices (a headless Wayland compositor) and with the
widgets' own texts rather than pixels.

a11y.py <pid> windows                     captions of the player's shown top-level windows
a11y.py <pid> texts <caption>             the texts of that window's buttons, labels and fields
                                          (a caption ending in "*" names the window it begins)
a11y.py <pid> press <caption> <button>    presses the enabled button of that name in the window
a11y.py <pid> type <caption> <text>       puts text into the window's focused (else first) text field
a11y.py <pid> playback <caption>          the window's status bar ("status", its panels' texts) and
                                          shown progress bar ("progress", value, minimum, maximum, text)
a11y.py <pid> watch <seconds>             for that long, the value and name changes the player
                                          announces ("value"/"name", role, value or name), one a line

Exit status 0 on success, 1 when the window, button or field is not there (yet).
"""
import sys

import pyatspi
from gi.repository import GLib

TEXT_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX,
              pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_PAGE_TAB}


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def windows(app):
    return [w for w in app if w is not None and showing(w)]


def window(app, caption):
    """The shown window with this caption; with a caption ending in "*", one it starts with."""
    for w in windows(app):
        if w.name == caption or (caption.endswith("*") and w.name.startswith(caption[:-1])):
            return w
    return None


def texts(win):
    out = []
    for node in descendants(win):
        if node.getRole() not in TEXT_ROLES or not showing(node):
            continue
        if node.getRole() == pyatspi.ROLE_TEXT:
            try:
                text = node.queryText()
                out.append(f"{node.getRoleName()}\t{node.name}\t{text.getText(0, text.characterCount)}")
                continue
            except NotImplementedError:
                pass
        out.append(f"{node.getRoleName()}\t{node.name}")
    return out


PRESS_REPLY_MS = 1500


def press(win, name):
    for node in descendants(win):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name and \
                node.getState().contains(pyatspi.STATE_ENABLED) and showing(node):
            action = node.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    # A command that opens a modal dialog answers only when the dialog
                    # closes, so the reply is not waited for long: the press has arrived
                    # either way, and the caller waits for what it should bring.
                    pyatspi.setTimeout(PRESS_REPLY_MS, PRESS_REPLY_MS)
                    try:
                        return action.doAction(i)
                    except GLib.GError as error:
                        return "Did not receive a reply" in str(error)
    return False


def type_text(win, value):
    fields = [n for n in descendants(win) if n.getRole() == pyatspi.ROLE_TEXT and showing(n)
              and n.getState().contains(pyatspi.STATE_EDITABLE)]
    focused = [n for n in fields if n.getState().contains(pyatspi.STATE_FOCUSED)]
    for node in focused + fields:
        editable = node.queryEditableText()
        return editable.setTextContents(value)
    return False


def first_of_role(win, role):
    for node in descendants(win):
        if node.getRole() == role and showing(node):
            return node
    return None


def playback(win):
    status = first_of_role(win, pyatspi.ROLE_STATUS_BAR)
    if status is None:
        return None
    panels = [child.name for child in status if child is not None and child.getRole() == pyatspi.ROLE_LABEL]
    lines = ["status\t" + "\t".join(panels)]
    bar = first_of_role(win, pyatspi.ROLE_PROGRESS_BAR)  # shown only while a file is open
    if bar is not None:
        value = bar.queryValue()
        text = bar.queryText()
        lines.append(f"progress\t{value.currentValue:g}\t{value.minimumValue:g}\t{value.maximumValue:g}\t"
                     f"{text.getText(0, text.characterCount)}")
    return lines


def watch(pid, seconds):
    def heard(event):
        source = event.source
        try:
            if source is None or source.get_process_id() != pid:
                return
            if event.type.endswith("accessible-value"):
                print(f"value\t{source.getRoleName()}\t{source.queryValue().currentValue:g}", flush=True)
            elif event.type.endswith("accessible-name"):
                print(f"name\t{source.getRoleName()}\t{source.name}", flush=True)
        except Exception:  # an object gone by the time it is read: not for this listener
            pass

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-value",
                                           "object:property-change:accessible-name")
    print("listening", flush=True)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()


def main():
    pid, command, args = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    pyatspi.setTimeout(3000, 15000)  # milliseconds: for a reply, and for a reply at start-up
    app = application(pid)
    if app is None:
        return 1
    if command == "watch":
        watch(pid, float(args[0]))
        return 0
    if command == "windows":
        print("\n".join(w.name for w in windows(app)))
        return 0
    win = window(app, args[0])
    if win is None:
        return 1
    if command == "texts":
        print("\n".join(texts(win)))
        return 0
    if command == "press":
        return 0 if press(win, args[1]) else 1
    if command == "playback":
        lines = playback(win)
        if lines is None:
            return 1
        print("\n".join(lines))
        return 0
    if command == "type":
        return 0 if type_text(win, args[1]) else 1
    raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    sys.exit(main())
