#pragma once
// What the scene needs from the layers above it, passed down as small interfaces: the connection's
// senders, the kernel's reports, the user's dialogs and the splash window. Texts for the wire are cp1252
// bytes; texts for people are QStrings.

#include "scene/engine.h"

#include <QString>
#include <optional>
#include <string>

namespace tivaro::scene {

//! The messages the world's elements send on their own (the menus' commands).
class IWorldSender {
public:
    virtual ~IWorldSender() = default;
    virtual void SendGen(int Destiny, int Number, char Elem_type, const std::string& Msg) = 0;
    //! Note the order: Number before Destiny, as the codec's sender has it.
    virtual void SendMessage(int Number, int Destiny, const std::string& Msg) = 0;
};

//! The local user's reports, numbered with the local user's index; the kernel sends them.
class IKernelReports {
public:
    virtual ~IKernelReports() = default;
    virtual void ReportMove(int index, double step) = 0;
    virtual void ReportTurn(int index, double turn) = 0;
    virtual void ReportPos(int index, Vec3 location, Vec3 direction) = 0;
    //! elemType 'U' for the local user stopped by a wall, 'O' for an object the user let go.
    virtual void ReportReloc(char elemType, int index, Vec3 location, Vec3 direction) = 0;
};

//! Modal questions and notices.
class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    //! A one-line input dialog with an initially empty answer; nullopt when cancelled.
    virtual std::optional<QString> AskText(const QString& caption, const QString& prompt) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

//! The loading and leaving pictures shown while the world loads and closes.
class ISplash {
public:
    virtual ~ISplash() = default;
    virtual void ShowSplash(bool loading) = 0;
    virtual void HideSplash() = 0;
};

} // namespace tivaro::scene
