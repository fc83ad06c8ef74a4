// The clipboard served by a small process of its own, for a program that ends
// as soon as the picture is offered (as xclip does): the server stays until
// another program owns the clipboard or the display goes away.
#pragma once
#include "host/clipboard.h"

#include <string>

namespace host {

// Starts a server for the picture; true once it owns the clipboard, else
// false with *why. An empty picture ends the server started last, if any.
bool ServeClipboardApart(const ClipboardPicture& picture, std::string* why);

// The server's side. True in a process started by ServeClipboardApart.
bool StartedAsClipboardServer();
// Takes the picture handed over and leaves the server nothing else: no open
// file but the report to its starter and /dev/null as its standard streams.
bool TakeServedPicture(ClipboardPicture* picture);
// Tells the starter the clipboard is ours (an empty problem) or why not.
void ReportClipboardServed(const std::string& problem);

// The whole server: takes the picture, offers it on the desktop of the
// session and serves it to the end. Its exit status.
int ServeClipboard();

} // namespace host
