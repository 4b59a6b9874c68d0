// shell/FilterDialogServices.cpp
#include "FilterDialogServices.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

namespace {

CreateFilterDialogFn g_factory = nullptr;

}  // namespace

CreateFilterDialogFn SetCreateFilterDialog(CreateFilterDialogFn factory)
{
    const CreateFilterDialogFn previous = g_factory;
    g_factory = factory;
    return previous;
}

int CreateFilterDialogThroughHook(int type, const QString& caption, QWidget** window, bool create)
{
    if (g_factory) return g_factory(type, caption, window, create);
    if (window && *window) return 1;  // nothing can have made it, but an existing one stays
    if (create) ShowMessageId(kStringNoFilterSelected, Msg::Ok);
    if (window) *window = nullptr;
    return 0;
}
