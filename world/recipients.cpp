#include "world/recipients.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "common/world_vocabulary.h"

namespace tivaro::world {

Recipients::Recipients(QObject* parent)
    : QAbstractListModel(parent) {}

int Recipients::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant Recipients::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QString& name = names_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return name;
    if (role == ContactRole) return index.row() != todosRow_ && isContact_ && isContact_(name);
    return {};
}

void Recipients::Arrived(const QString& name) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    names_.push_back(name);
    endInsertRows();
    if (row == 0) {
        beginInsertRows({}, 1, 1);
        names_.push_back(QString::fromLatin1(Everybody));
        endInsertRows();
        todosRow_ = 1;
        setChosen(1);
    } else if (chosen_ < 0 && !departed_.isEmpty() && SameName(toWire(name), toWire(departed_))) {
        departed_
            .clear(); // the one who left while chosen is back: chosen again (by name, never anybody else)
        setChosen(row);
    }
}

void Recipients::Left(int number) {
    const int row = rowOf(number);
    // A negative number would map to a negative row, so it is refused here.
    if (number < 0 || row >= rowCount()) return;
    const bool wasChosen = row == chosen_;
    const QString name = names_[static_cast<std::size_t>(row)];
    beginRemoveRows({}, row, row);
    names_.erase(names_.begin() + row);
    if (number < todosRow_) --todosRow_; // the first user went: "TODOS" heads the list
    // The chosen row moves up with the rows below the one removed, so it still names the same
    // person.
    if (chosen_ > row) --chosen_;
    endRemoveRows();
    if (wasChosen) {
        // Assigned directly because the choice surely changed, so the signal is due.
        chosen_ = -1;
        departed_ = name;
        emit chosenChanged();
    }
}

void Recipients::Clear() {
    beginResetModel();
    names_.clear();
    todosRow_ = -1;
    endResetModel();
    departed_.clear();
    // setChosen emits only if somebody had been chosen.
    setChosen(-1);
}

void Recipients::SetContactTest(std::function<bool(const QString&)> isContact) {
    isContact_ = std::move(isContact);
    ContactsChanged();
}

void Recipients::ContactsChanged() {
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {ContactRole});
}

QString Recipients::Chosen() const {
    return chosen_ < 0 ? QString() : names_[static_cast<std::size_t>(chosen_)];
}

void Recipients::Choose(const QModelIndex& index) {
    // An index of another model counts as nobody.
    const int row = index.isValid() && index.model() == this ? index.row() : -1;
    if (row >= 0) departed_.clear(); // the user chose again
    setChosen(row);
}

QStringList Recipients::Names() const {
    return QStringList(names_.begin(), names_.end());
}

void Recipients::setChosen(int row) {
    // Choosing the current row again emits nothing.
    if (row == chosen_) return;
    chosen_ = row;
    emit chosenChanged();
}

} // namespace tivaro::world
