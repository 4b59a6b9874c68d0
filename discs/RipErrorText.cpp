// discs/RipErrorText.cpp — the fixed tables of error and status texts.
#include "RipErrorText.h"

#include <iterator>

namespace {

// Turns the ripper's numeric codes into text for the user from two fixed tables, one of error
// codes and one of transport statuses. Both tables go through the same linear search by code, so
// their rows may have gaps and stand in any order. Error -4 is the exception: it has no row of its
// own, and its text is built from the transport status that comes with it.
struct AspiTextRow {
    int code;
    const char16_t* text;
};

// clang-format off
const AspiTextRow kAkripErrorTexts[] = {
    {0, u"No error occurred"},
    {-1, u"Unable to open the CD drive through libcdio"},
    {-2, u"Could not ask libcdio for the CD drives. Only occurs when libcdio is found, but cannot be correctly loaded by the system. Most often indicates that libcdio is improperly installed."},
    {-3, u"Could not send a command to the CD drive through libcdio. Only occurs when libcdio is found, but cannot be correctly loaded by the system. Most often indicates that libcdio is improperly installed."},
    {-5, u"Unused in the current implementation"},
    {-6, u"The buffer passed to ReadCDAudioLBA or ReadCDAudioLBAEx is too small for the requested number of frames."},
    {-7, u"The handle to the CD-ROM unit is invalid."},
    {-8, u"All available slots for CD-ROM handles have been allocated."},
    {-9, u"Results from passing a bad buf parameter to GetCDId (ie. a NULL pointer)"},
    {-10, u"The ha:tgt:lun values passed to GetCDHandle do not refer to a CD-ROM device."},
    {-11, u"Unable to obtain an exclusive lock on a CD handle."},
    {-12, u"Occurs when attempting to call GetCDHandle for a ha:tgt:lun value that has already been allocated."},
    {-13, u"Invalid value for the LPGETCDHAND parameter to GetCDHandle"},
    {-14, u"Invalid version or size specified in LPGETCDHAND parameter to GetCDHandle "},
    {-15, u"An automatic jitter adjust failed during a call to ReadCDAudioLBAEx"},
};
// The codes are sparse (3, for example, has no row), so a row is found by its code and not by its
// position. A new row needs a code not yet used here, as the search stops at the first match.
const AspiTextRow kAspiStatusTexts[] = {
    {0, u"SS_PENDING - A command is in progress, try again later"},
    {1, u"SS_COMP This value indicates successful completion of an SRB"},
    {2, u"SS_ABORTED 0x02 The current SRB was aborted either by the operating system directly"},
    {4, u"SS_ERR host adapter, SCSI bus, or SCSI target error."},
    {128, u"SS_INVALID_CMD The SRB_Cmd passed in an SRB is invalid."},
    {129, u"SS_INVALID_HA The SRB_HaId passed in an SRB is invalid."},
    {130, u"SS_NO_DEVICE  No target present at the SCSI address indicated"},
    {224, u"SS_INVALID_SRB An SRB sent to the drive had a valid address and a valid command byte, but it was somehow faulty in another way.The exact cause of the failure is dependent on the SRB type."},
    {225, u"SS_BUFFER_ALIGN SRB data buffers must meet alignment requirements"},
    {226, u"SS_ILLEGAL_MODE The drive was asked for a mode of access it does not support."},
    {227, u"SS_NO_DRIVE_ACCESS libcdio is present on the system, but it could not open the drive\u2019s device (such as /dev/sr0). Check that your user may read it (the cdrom group)."},
    {228, u"SS_FAILED_INITA general internal failure has occurred within libcdio."},
    {229, u"SS_DRIVE_IS_BUSY The drive is busy with another command."},
    {230, u"SS_BUFFER_TOO_BIG Returned in the SRB_Status field of a failing SRB."},
    {231, u"SS_MISMATCHED_COMPONENTS The libcdio libraries on the system do not match one another (libcdio, libcdio-cdda, libcdio-paranoia)."},
    {232, u"SS_NO_ADAPTERS libcdio started successfully, but there is no CD drive on the system."},
    {233, u"SS_INSUFFICIENT_RESOURCES The error occurs only during initialization"},
};
// clang-format on

const char16_t* AspiLookUp(const AspiTextRow* rows, size_t count, int code)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].code == code) return rows[i].text;
    // Null means that the code has no row; each caller chooses its own fallback.
    return nullptr;
}

}  // namespace

// For status 3, which has no row, the result is an empty string, which AspiErrorText can insert
// without a test.
QString AspiStatusText(int aspiStatus)
{
    const char16_t* text = AspiLookUp(kAspiStatusTexts, std::size(kAspiStatusTexts), aspiStatus);
    return text ? QString::fromUtf16(text) : QString();
}

QString AspiErrorText(int code, int aspiStatus)
{
    // Handled before the table search, which would find no row for -4 and give "Unknown error".
    // With status 4 the text names the number 4 and then carries the SS_ERR row. Pass the status
    // along with -4: the default of 0 would select the SS_PENDING row.
    if (code == kAkripErrAspi)
        return QStringLiteral("Error code %1 was returned by libcdio.%2")
            .arg(aspiStatus)
            .arg(AspiStatusText(aspiStatus));
    const char16_t* text = AspiLookUp(kAkripErrorTexts, std::size(kAkripErrorTexts), code);
    // A code without a row, such as -99, still gives a text, so the result is never empty here.
    return text ? QString::fromUtf16(text) : QStringLiteral("Unknown error");
}
