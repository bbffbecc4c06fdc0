#include "ui/element_menu.h"

#include "scene/virtual_element.h"

namespace tivaro::ui {

void FillElementMenu(QMenu& menu, const scene::TVirtualElement& element) {
    menu.clear();
    for (const scene::MenuItem& item : element.MenuItems()) {
        QAction* action = item.kind == scene::MenuItem::Kind::Separator ? menu.addSeparator()
                                                                        : menu.addAction(item.caption);
        action->setObjectName(item.name);
        if (item.kind != scene::MenuItem::Kind::Command) continue;
        // The action keeps its own copy of the command: the element may be destroyed while it runs.
        QObject::connect(action, &QAction::triggered, [onClick = item.onClick, alive = element.Lifetime()] {
            if (!alive.expired()) onClick();
        });
    }
}

} // namespace tivaro::ui
