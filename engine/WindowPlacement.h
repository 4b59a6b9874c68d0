// engine/WindowPlacement.h — the main window's placement, remembered between sessions as the
// text "flags,show,minX,minY,maxX,maxY,left,top,right,bottom" ("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d")
// in setting "WindowPos" of section "Settings". Positions are in screen pixels.
#pragma once

struct WindowPlacement {
    unsigned flags = 0;
    unsigned showState = 0;
    int minX = 0;  // minimised position
    int minY = 0;
    int maxX = 0;  // maximised position
    int maxY = 0;
    int normalLeft = 0;  // normal (restored) rectangle
    int normalTop = 0;
    int normalRight = 0;
    int normalBottom = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// Fills the placement from the stored text when it holds all ten numbers, each in range;
// otherwise leaves it untouched and returns false.
bool LoadWindowPlacement(WindowPlacement& placement);
// Stores the placement; returns the settings write's result.
bool SaveWindowPlacement(const WindowPlacement& placement);
