#pragma once
// pnl_mundo: the panel the engine draws into (its own native window, which Qt never paints) and whose
// mouse the world reads.

#include <QWidget>

namespace tivaro::ui {

class WorldPanel : public QWidget {
    Q_OBJECT
public:
    explicit WorldPanel(QWidget* parent = nullptr);
    QPaintEngine* paintEngine() const override { return nullptr; }

signals:
    //! button: 1 left, 2 right, 4 middle; held: the set of buttons held (the world's Shift).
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
