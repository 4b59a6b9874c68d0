// filters/widgets/DataBurnerLink.h — what the general progress window's Cancel needs of the
// disc burner: the open data-disc burning window, which the burner sets while it is open.
#pragma once

class IDataBurner {
public:
    virtual ~IDataBurner() = default;
    // Cancels the running data-disc burning process.
    virtual void CancelBurning() = 0;
};

// The open data-disc burning window, or null.
extern IDataBurner* g_pDataBurner;
