// platform/profile/ProfileWriteBatch.cpp — see ProfileWriteBatch.h.
#include "ProfileWriteBatch.h"

#include "Profile.h"

// Ties one store batch to an object's lifetime: the first Commit ends it, later calls repeat its
// result.
ProfileWriteBatch::ProfileWriteBatch()
{
    BeginProfileWriteBatch();
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    Commit();
}

bool ProfileWriteBatch::Commit()
{
    if (m_open) {
        m_open = false;
        m_result = EndProfileWriteBatch();
    }
    return m_result;
}
