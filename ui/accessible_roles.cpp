#include "ui/accessible_roles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tivaro::ui {

namespace {
// Asked of every object, even one on its way out: only the class name is looked at until it is ours.
QAccessibleInterface* roleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("tivaro::ui::Announcer"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    if (className == QLatin1String("tivaro::ui::ConversationsWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}
} // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(roleFor);
        return true;
    }();
    (void)installed;
}

} // namespace tivaro::ui
