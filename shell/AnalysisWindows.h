// shell/AnalysisWindows.h — installs the live analysis displays on the main frame: the level
// meter bar in its host, and the spectrum analyser and XY display behind their toggle commands.
// Closing the analyser by its command again saves neither its settings nor its position.
#pragma once

class CMainFrame;

void InstallAnalysisWindows(CMainFrame& frame);
