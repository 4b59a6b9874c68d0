// Fuzzed text as a preset's value list ("Set=..."): no more values are taken than asked for
// and none is written past them; an empty field leaves the caller's value, every other field
// is read as atoi reads it, and the list written back reads as the same values.
#include "FuzzSupport.h"

#include "filters/framework/SaveParms.h"
#include "platform/text/LeadingNumber.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace {

constexpr int kUntouched = -123456;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int maxCount = 1 + data[0] % 16;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::vector<int> values(size_t(maxCount) + 1, kUntouched);
    const int count = ParsePresetSet(text, values.data(), maxCount);
    FuzzCheck(count >= 0 && count <= maxCount, "no more values than asked for");
    FuzzCheck(values[size_t(maxCount)] == kUntouched, "nothing written past the values");

    QList<QStringView> fields = QStringView(text).split(u',');
    if (fields.constLast().isEmpty()) fields.removeLast();
    FuzzCheck(count == std::min(int(fields.size()), maxCount), "one value per field");
    for (int i = 0; i < count; ++i) {
        const bool empty = fields[i].trimmed().isEmpty();
        FuzzCheck(
            empty ? values[size_t(i)] == kUntouched : values[size_t(i)] == LeadingInt(fields[i]),
            "an empty field keeps the value, any other is read");
    }

    const QString written = FormatPresetSet(values.data(), count);
    std::vector<int> again(size_t(maxCount), 0);
    FuzzCheck(ParsePresetSet(written, again.data(), maxCount) == count,
              "the written list has as many values");
    FuzzCheck(std::equal(again.begin(), again.begin() + count, values.begin()),
              "the written list reads as the same values");
    return 0;
}
