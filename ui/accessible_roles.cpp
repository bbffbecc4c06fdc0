#include "ui/accessible_roles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tivaro::ui {

namespace {
QAccessibleInterface* roleFor(const QString& className, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("tivaro::ui::Announcer"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1String("tivaro::ui::ConversationsWindow"))
        return new QAccessibleWidget(widget, QAccessible::Window);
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
