#pragma once
// The picture shown while the world loads ("carregando.jpg") and while it closes ("saindo.jpg").

#include "scene/world_services.h"

#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace tivaro::ui {

class SplashWindow : public scene::ISplash {
public:
    //! owner: the world panel the splash belongs to (may be null); jpgDir holds the two pictures.
    SplashWindow(QWidget* owner, QString jpgDir);
    ~SplashWindow() override;

    //! A borderless window at (100, 100), 175 x 250, on top, titled "Tivaro - Carregando" or
    //! "Tivaro - Saindo", holding the picture stretched to it; shown and painted at once. A picture that
    //! cannot be read leaves the window plain: the program goes on.
    void ShowSplash(bool loading) override;
    void HideSplash() override;

    QWidget* window() const;

private:
    QWidget* owner_;
    QString jpgDir_;
    QPointer<QLabel> splash_;
};

} // namespace tivaro::ui
