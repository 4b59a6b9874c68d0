// platform/riff/AbsolutePath.h — a name the user gave (command line, hand-over, file dialogs,
// lists and settings) made absolute and clean by its text alone. Qt's file classes take a name
// starting with ':' for one of the program's own resources; a user's name always names a file,
// so ":take.wav" is a relative name here, as it is to the system.
#pragma once
#include <QString>

// The path made absolute against the current folder and cleaned ("." and ".." resolved, one
// '/' between names); empty stays empty. Where a path enters the program it passes here.
QString AbsoluteCleanPath(const QString& path);
// The name made absolute against `folder` (itself made absolute against the current folder)
// and cleaned; an absolute name stays as it is, cleaned. Empty stays empty.
QString AbsoluteCleanPathIn(const QString& folder, const QString& name);
