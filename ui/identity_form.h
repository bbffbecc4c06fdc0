#pragma once
// TfLogin, the identity form "Identidade Virtual": the avatar and the virtual identity others may ask
// for, remembered in "user.ini" (section "userinfo") between runs.

#include "common/world_vocabulary.h"
#include "world/client_ui.h" // InfoBlock, the identity as the world sends it

#include <QDate>
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tivaro::ui {

class IdentityForm : public QDialog {
    Q_OBJECT
public:
    //! avatarDir holds the avatar pictures ("*-t2.bmp"); userIni is the identity file (it may not exist).
    IdentityForm(std::filesystem::path avatarDir, std::filesystem::path userIni, QWidget* parent = nullptr);

    //! Loads the stored identity, shows the form modally; Accepted once confirmed.
    int exec() override;
    //! Loads the stored identity into the controls (exec does it first).
    void LoadIdentity();

    // What the confirmation handed over (cp1252 text for the wire); empty until the first confirmation.
    const std::string& Nickname() const { return Nickname_; }
    std::string Password() const { return LoginPassword; }
    const std::string& Avatar() const { return Avatar_; }
    //! The identity as the controls hold it now, for a Gen info reply.
    InfoBlock Identity() const;

    //! Full years from birth to today.
    static int AgeOn(QDate birth, QDate today);
    //! The avatar a picture's file is of: the text before its first dash ("ana-maria-t2.bmp" is ana).
    static QString AvatarOf(const QString& file);
    //! Whether a nickname may be used: not empty, no ":" (the login splits at it), no control characters.
    static bool AcceptableNickname(const QString& nickname);

    //! How a warning is shown (a message box; tests record it instead).
    std::function<void(const QString&)> warn;

    // The controls, by their names, for the window and the tests.
    QComboBox* cbxAvatar;
    QLineEdit* edtSelectedAvatar;
    QLineEdit* edtLogin;
    QComboBox* cmbSex;
    QDateEdit* dtp_aniv;
    QLineEdit* edtAge;
    QComboBox* cmbCountry;
    QLineEdit* edtPlace;
    QLineEdit* edtDescription;
    QPushButton* sbt_ok;
    QPushButton* sbt_cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    //! The texts, in the language now chosen.
    void retranslate();
    void fillAvatars();
    void avatarChosen();
    void confirm();

    std::array<QLabel*, 8> captions_{}; // of cbxAvatar, edtLogin, cmbSex, dtp_aniv, edtAge, cmbCountry,
                                        // edtPlace, edtDescription
    QLabel* note_ = nullptr;
    std::filesystem::path avatarDir_, userIni_;
    std::string Nickname_, Avatar_;
};

} // namespace tivaro::ui
