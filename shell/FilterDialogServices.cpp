// shell/FilterDialogServices.cpp
#include "FilterDialogServices.h"

#include "platform/ServiceSlot.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <type_traits>

namespace {

// The factory is a plain function; the slot keeps the pointer to it.
ServiceSlot<std::remove_pointer_t<CreateFilterDialogFn>> g_factory;

}  // namespace

CreateFilterDialogFn SetCreateFilterDialog(CreateFilterDialogFn factory)
{
    return g_factory.Install(factory);
}

int CreateFilterDialogThroughHook(int type, const QString& caption, QWidget** window, bool create)
{
    if (CreateFilterDialogFn factory = g_factory.Get())
        return factory(type, caption, window, create);
    if (window && *window) return 1;  // nothing can have made it, but an existing one stays
    if (create) ShowMessageId(kStringNoFilterSelected, Msg::Ok);
    if (window) *window = nullptr;
    return 0;
}
