#pragma once
// pnl_mundo: the panel the engine draws into (its own native window, which Qt never paints) and whose
// mouse the world reads. The engine draws in the screen's pixels: on a scaled desktop (HiDPI) a panel of
// 400 points is 800 of them, and every position the world is told is in them too.

#include <QWidget>

namespace tivaro::ui {

class WorldPanel : public QWidget {
    Q_OBJECT
public:
    explicit WorldPanel(QWidget* parent = nullptr);
    QPaintEngine* paintEngine() const override { return nullptr; }

    //! The panel's size in the pixels the engine draws (the screen's, past any scaling of the desktop).
    QSize PixelSize() const;
    //! A point in engine pixels as a point of the panel, and back.
    QPoint FromPixels(QPoint pixels) const;
    QPoint ToPixels(QPointF point) const;

signals:
    // Positions and sizes in engine pixels. button: 1 left, 2 right, 4 middle; held: the set of buttons held
    // (the world's Shift).
    void mousePressed(int button, int held, int x, int y);
    void mouseMoved(int held, int x, int y);
    void mouseReleased(int held, int x, int y);
    void doubleClicked(int x, int y);
    void resized(int width, int height);
    //! Some of it was uncovered: what the engine drew there is gone.
    void exposed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent*) override { emit exposed(); }
};

} // namespace tivaro::ui
