// shell/CdRipWindow.h — hooks the CD Ripper window into the program: its services (the
// program's settings, documents, the Preferences sheet, the finish sound on the sound device,
// the tune library) and the main frame's "Rip CD tracks..." command.
#pragma once

class CMainFrame;
class CWavorApp;

void InstallCdRipWindow(CMainFrame& frame, CWavorApp& app);
