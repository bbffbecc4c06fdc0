#pragma once
// htmBanner: the advertisement under the chat, a web page wider and taller than its panel, which shows
// only what lies within it. It opens web pages and nothing else, whatever the settings or the page ask.

#include <QWebEngineView>

namespace tivaro::ui {

class BannerView : public QWebEngineView {
    Q_OBJECT
public:
    //! Sits in panel, centred in it as it is resized.
    explicit BannerView(QWidget* panel);

    //! The page, if it is a web address (anything else is logged and left).
    void Open(const QString& page);
    //! Where the banner's left edge goes: an exact half to the even neighbour, then 4 to the right.
    static int BannerLeft(int panelWidth, int bannerWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tivaro::ui
