// platform/riff/RegularFile.h — opening a file from outside for reading: only a regular file is
// taken. A named pipe would block the open until some writer came, and a device (a link to
// /dev/zero) never ends, so the file is opened without blocking, looked at through its
// descriptor (no window between the look and the open) and refused when it is anything else.
// A name that is no regular file when looked at is refused without being opened at all (opening
// a device can act on it). A reader also names the largest file its format can sanely hold; a
// larger one is refused before anything is read.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

class QFile;

namespace riff {

// Why OpenRegularFile refused a file (Opened when it did not).
enum class OpenRefusal { Opened, Missing, NotRegular, TooLarge };

// ReadWrite: for a library that updates a file the program made itself (a tag writer's copy).
enum class Access { Read, ReadWrite };

// A read-only (or `access`), blocking descriptor of the regular file at path, -1 when it cannot
// be opened, is not a regular file (errno EINVAL, EISDIR for a folder) or holds more than
// maxBytes bytes (errno EFBIG; maxBytes <= 0: no cap). refusal, when given, receives the reason.
// A link is followed to the file it names.
int OpenRegularFile(const QString& path, int64_t maxBytes = 0, OpenRefusal* refusal = nullptr,
                    Access access = Access::Read);

// The same, opened into `file` (which then owns the descriptor).
bool OpenRegularFile(QFile& file, const QString& path, int64_t maxBytes = 0,
                     OpenRefusal* refusal = nullptr);

// The same as a stdio stream ("rb"); null when refused.
std::FILE* OpenRegularStream(const QString& path, int64_t maxBytes = 0,
                             OpenRefusal* refusal = nullptr);

// A name that opens the very file fd holds, for a library that takes only names (FFmpeg): the
// file it opens is the one already checked, whatever the original name names meanwhile.
QByteArray DescriptorPath(int fd);

// Whether an open descriptor is a regular file; errno EISDIR or EINVAL when not.
bool IsRegularDescriptor(int fd);

// What an open file holds from its position on, at most maxBytes bytes (maxBytes <= 0: no cap).
// The buffer is sized by what the file holds, never by the cap, so a reader may name a generous
// cap for its format at no cost; a file that grows meanwhile is read on, up to the cap. Stops
// at the first read that fails (what came before is returned).
QByteArray ReadAtMost(QFile& file, int64_t maxBytes);

// A message naming the file and why it was refused ("... is not a regular file ...").
QString RefusalText(const QString& path, OpenRefusal refusal, int64_t maxBytes);

}  // namespace riff
