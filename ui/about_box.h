#pragma once
// TfSobre, "Sobre o Tivaro": the logo, the version, the project's page (opened by the desktop's handler)
// and a short notice.

#include "ui/link_opener.h"

#include <QDialog>
#include <filesystem>

class QLabel;
class QPushButton;

namespace tivaro::ui {

class TfSobre : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* ProjectPage = "https://tivaro.example.org/";

    //! media: the folder that holds the Media tree (the logo and the OK button's picture).
    explicit TfSobre(const std::filesystem::path& media, QWidget* parent = nullptr);

    LinkOpener open = DesktopOpener();

    QLabel* imgLogo = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblSite = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* sbt_ok = nullptr;
};

} // namespace tivaro::ui
