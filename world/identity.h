#pragma once
// The virtual identity as people fill it in and read it: the login (nickname, avatar) and what others
// are told when they ask who the user is.

#include <QString>

namespace tivaro::world {

struct Identity {
    QString nickname{}, avatar{};
    QString description{}, place{}, age{};
    QString birthDate{}; //!< "dd/MM/yyyy"
    int sex = -1;        //!< its place in the form's list; -1: none
    int country = -1;    //!< likewise
    bool operator==(const Identity&) const = default;
};

} // namespace tivaro::world
