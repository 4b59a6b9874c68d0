// shell/DialogPosition.h — the window position memory lives in the UI layer (platform/ui) so
// that the filter windows, built before the shell, remember their places too.
#pragma once
#include "platform/ui/DialogPosition.h"
