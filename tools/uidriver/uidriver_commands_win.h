#pragma once
// The UI driver's subcommands. Each takes the parsed options (positional
// arguments already checked for count), prints its result on stdout and
// returns the process exit code.
#include <windows.h>

#include "tools/uidriver/uidriver_options_win.h"

namespace molan::uidriver {

int waitWindowCommand(const Options& o);  // <title>
int waitGoneCommand(const Options& o);    // <title>
int listCommand(const Options& o);        // <title>
int closeCommand(const Options& o);       // <title>
int placeCommand(const Options& o);       // <title> <x> <y> <width> <height>
int screenshotCommand(const Options& o);  // <file.png|bmp> [--window title]
int clickCommand(const Options& o);       // <title> <control>
int setTextCommand(const Options& o);     // <title> <control> <text>
int getTextCommand(const Options& o);     // <title> <control>
int rectCommand(const Options& o);        // <title> <control>
int mouseCommand(const Options& o);       // <title> <control> down|move|hover|up|dblclick <x> <y>
int pointerCommand(const Options& o);     // <title> <control> <x[,x..]> <y[,y..]>: the real pointer
int keyCommand(const Options& o);         // <title> <vk> [--control name]
int msgboxCommand(const Options& o);      // [--title t]
int msgboxPressCommand(const Options& o); // <button caption or id> [--title t]
int clipboardCommand(const Options& o);   // [--ansi]
int clipboardPictureCommand(const Options& o);  // <file.bmp>
int clipboardSaveCommand(const Options& o);     // <file.bmp>
int pasteCommand(const Options& o);       // <title> <control>
int menuCommand(const Options& o);

// The control the first two arguments name (<title> <control>), waited for
// up to the timeout; null, with the reason written, when either is not there.
HWND locateControl(const Options& o);        // <position> (1-based) of an item of the open popup menu

// Virtual-key code from "13", "0x0D", "RETURN", "A", ...; 0 when unknown.
unsigned virtualKey(const std::wstring& text);

}  // namespace molan::uidriver
