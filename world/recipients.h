#pragma once
// Who a message can go to, as the "Para" box shows it: the users in the order they entered, with
// "TODOS" (everybody) after the first of them. The users are told apart by their place, never by name
// (two names may differ only in letter case). The one chosen stays chosen until they leave; then nobody
// is, for a private line must never go to somebody else, until the user chooses again or they return.

#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <vector>

namespace tivaro::world {

class Recipients : public QAbstractListModel {
    Q_OBJECT
public:
    //! data() of a row: whether the person is one of the user's contacts (bool).
    static constexpr int ContactRole = Qt::UserRole + 1;

    explicit Recipients(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // ---- the world's side ---------------------------------------------------------------------------------
    //! A user entered (trimmed name); after the first, "TODOS" comes and is chosen.
    void Arrived(const QString& name);
    //! The user numbered number (their place in the order of entry) left.
    void Left(int number);
    //! The world ended: nobody is left, and nobody is chosen.
    void Clear();
    //! Who is a contact, for ContactRole; asked again at ContactsChanged.
    void SetContactTest(std::function<bool(const QString&)> isContact);
    void ContactsChanged();

    // ---- the user's side ----------------------------------------------------------------------------------
    //! The name chosen; empty when nobody is.
    QString Chosen() const;
    QModelIndex ChosenIndex() const { return chosen_ < 0 ? QModelIndex() : index(chosen_); }
    //! The user chose the one at index (an invalid index: nobody).
    void Choose(const QModelIndex& index);
    //! Who was chosen when they left, while nobody has been chosen since.
    const QString& Departed() const { return departed_; }
    //! Every name, in the list's order.
    QStringList Names() const;

signals:
    //! Somebody else (or nobody) is chosen now.
    void chosenChanged();

private:
    int rowOf(int number) const { return todosRow_ < 0 || number < todosRow_ ? number : number + 1; }
    void setChosen(int row);

    std::vector<QString> names_;
    int todosRow_ = -1; // where "TODOS" stands; -1 before it is there
    int chosen_ = -1;
    QString departed_;
    std::function<bool(const QString&)> isContact_;
};

} // namespace tivaro::world
