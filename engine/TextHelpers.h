// engine/TextHelpers.h — numbers in and out of text: comma lists, ruler labels, rounding to a
// step, and track names from a template. Numbers are read and written in the C locale,
// whatever the user's locale.
#pragma once
#include <QString>

// Reads the values of a comma list into values[0 .. maxCount-1]: each value is the text before
// the next comma, read as the C library reads a number (leading blanks, a sign, digits; text
// that does not start with a number gives 0). A last value without a comma after it is not
// read: "1,2,3" gives 2 values, "1,2,3," gives 3. Returns the count stored.
int ParseIntList(const QString& text, int* values, int maxCount);
int ParseDoubleList(const QString& text, double* values, int maxCount);

// step * (value / step truncated toward zero); the value itself when step is 0.
double RoundDownToStep(double value, double step);

// Ruler text: below 100 "%6.1f", up to 1000 "%6.0f", below 10,000 "%6.2fk" of value / 1000,
// below 100,000 "%6.1fk"; empty from 100,000 up.
QString FormatKiloValue(double value);

// A track naming record: the template and what its place holders stand for.
struct TrackNaming {
    QString nameTemplate;  // with "<Track>", "<Title>", "<Artist>", "<Album>"
    int trackNumber = 0;
    QString title;
    QString artist;
    QString album;
};
// Replaces every "<Track>" (the number, "%02d"), then "<Title>", "<Artist>" and "<Album>"
// (case-sensitive) in the record's template, stores the result as its template and returns it.
QString ExpandTrackNameTemplate(TrackNaming& naming);
