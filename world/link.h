#pragma once
// A link a world offers: the title people read and the address it opens.

#include <QList>
#include <QString>

namespace tivaro::world {

struct Link {
    QString title, address;
    bool operator==(const Link&) const = default;
};
using Links = QList<Link>;

} // namespace tivaro::world
