#!/usr/bin/env python3
"""Writes the help's keyboard shortcuts page from a program's own menus and shortcuts, so that the
page says what the program does.

  make-shortcuts-page.py --rc HalvorenKRX.rc OUT.html       (the Windows program: menu 128 and
                                                           accelerator table 128)
  make-shortcuts-page.py --nib MKRX_Localized.nib OUT.html  (the Mac program: its menu bar's key
                                                           equivalents)

Commands are listed in menu order, each with every key that runs it; keys bound to a command the
program never enables are listed apart.
"""
import argparse
import html
import re
import sys

# Windows virtual keys by their names in the resource script.
VIRTUAL_KEYS = {
    "VK_ADD": "Num +",
    "VK_SUBTRACT": "Num -",
    "VK_BACK": "Backspace",
    "VK_DELETE": "Delete",
    "VK_INSERT": "Insert",
    "VK_HELP": "Help",
    "VK_OEM_COMMA": ",",
    "VK_OEM_MINUS": "-",
    "VK_OEM_PLUS": "=",
}


def rc_menu(lines, menu_id):
    """(popup path, text, command) of each item of the MENU resource menu_id, in order."""
    items = []
    inside = False
    path = []
    depth = 0
    for line in lines:
        stripped = line.strip()
        if not inside:
            if re.match(r"^%d\s+MENU\b" % menu_id, stripped):
                inside = True
            continue
        if stripped == "BEGIN":
            depth += 1
            continue
        if stripped == "END":
            depth -= 1
            if path and len(path) >= depth:
                path.pop()
            if depth == 0:
                break
            continue
        popup = re.match(r'^POPUP\s+"([^"]*)"', stripped)
        if popup:
            path.append(popup.group(1))
            continue
        item = re.match(r'^MENUITEM\s+"([^"]*)"\s*,\s*(\d+)', stripped)
        if item:
            items.append((list(path), item.group(1), int(item.group(2))))
    return items


def rc_accelerators(lines, table_id):
    """(key text, command) of each entry of the ACCELERATORS resource table_id, in order."""
    keys = []
    inside = False
    for line in lines:
        stripped = line.strip()
        if not inside:
            if re.match(r"^%d\s+ACCELERATORS\b" % table_id, stripped):
                inside = True
            continue
        if stripped in ("BEGIN", ""):
            continue
        if stripped == "END":
            break
        fields = [f.strip() for f in stripped.split(",")]
        key, command, flags = fields[0], int(fields[1]), set(fields[2:])
        if "VIRTKEY" not in flags:
            sys.exit("make-shortcuts-page: only virtual keys are read: " + stripped)
        name = key.strip('"') if key.startswith('"') else VIRTUAL_KEYS.get(key)
        if name is None:
            name = key[3:] if key.startswith("VK_") else key
        modifiers = [m for f, m in (("CONTROL", "Ctrl"), ("SHIFT", "Shift"), ("ALT", "Alt"))
                     if f in flags]
        keys.append(("+".join(modifiers + [name]), command))
    return keys


def nib_menu(lines):
    """(popup path, text, command, key text) of each item of the nib's menu bar, in order."""
    items = []
    path = []
    inside = False
    for line in lines:
        stripped = line.strip()
        if not inside:
            inside = stripped.startswith("menubar ")
            continue
        if stripped == "end":
            if not path:
                break
            path.pop()
            continue
        menu = re.match(r'^menu\s+"([^"]*)"', stripped)
        if menu:
            path.append(menu.group(1))
            continue
        item = re.match(r'^item\s+"([^"]*)"\s+\'(.{4})\'(.*)$', stripped)
        if not item:
            continue
        key = re.search(r'key\s+"([^"]*)"((?:\s+(?:shift|option|control))*)', item.group(3))
        text = None
        if key:
            modifiers = key.group(2).split()
            names = [n for f, n in (("control", "Control"), ("option", "Option"),
                                    ("shift", "Shift")) if f in modifiers]
            text = "+".join(["Command"] + names + [key.group(1)])
        items.append((list(path), item.group(1), item.group(2), text))
    return items


def clean(text):
    """A menu text as the user reads it: no access-key mark, no shortcut column."""
    return text.split("\\t")[0].replace("&", "").strip()


def page(title, intro, rows, inactive_rows):
    out = ["<!DOCTYPE html>", "<html>", "<head>",
           '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">',
           "<title>%s</title>" % html.escape(title),
           '<link rel="stylesheet" href="style.css">', "</head>", "<body>",
           "<h1>%s</h1>" % html.escape(title), "<p>%s</p>" % intro]

    def table(entries):
        out.append("<table>")
        out.append("<tr><th>Menu</th><th>Command</th><th>Keys</th></tr>")
        for menu, command, keys in entries:
            out.append("<tr><td>%s</td><td>%s</td><td>%s</td></tr>" % (
                html.escape(menu), html.escape(command),
                ", ".join("<kbd>%s</kbd>" % html.escape(k) for k in keys)))
        out.append("</table>")

    table(rows)
    if inactive_rows:
        out.append("<p>These keys belong to commands that this version never enables; pressing "
                   "them does nothing:</p>")
        table(inactive_rows)
    out += ['<p><a href="index.html">Contents</a></p>', "</body>", "</html>", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--rc")
    source.add_argument("--nib")
    parser.add_argument("--inactive", default="",
                        help="comma-separated commands the program never enables")
    parser.add_argument("output")
    args = parser.parse_args()
    inactive = {c for c in args.inactive.split(",") if c}

    rows = []
    inactive_rows = []
    if args.rc:
        with open(args.rc, encoding="utf-8") as f:
            lines = f.read().splitlines()
        menu = rc_menu(lines, 128)
        keys = rc_accelerators(lines, 128)
        by_command = {}
        for key, command in keys:
            by_command.setdefault(command, []).append(key)
        listed = set()
        for path, text, command in menu:
            if command in by_command and command not in listed:
                listed.add(command)
                row = (" > ".join(clean(p) for p in path), clean(text), by_command[command])
                (inactive_rows if str(command) in inactive else rows).append(row)
        for command, command_keys in by_command.items():
            if command not in listed:
                rows.append(("", "Command %d" % command, command_keys))
        intro = ("The keys of a sheet window, read from the program's own shortcut table when "
                 "the help was built. Where a menu shows another key beside a command, the key "
                 "listed here is the one that works.")
    else:
        with open(args.nib, encoding="utf-8") as f:
            lines = f.read().splitlines()
        for path, text, command, key in nib_menu(lines):
            if key:
                row = (" > ".join(path), text, [key])
                (inactive_rows if command in inactive else rows).append(row)
        intro = ("The key equivalents of the program's menus, read from its own menu bar when "
                 "the help was built.")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page("Keyboard shortcuts", intro, rows, inactive_rows))


if __name__ == "__main__":
    main()
