#include "ui/top_panel.h"

#include "common/file_names.h"
#include "ui/combo_boxes.h"
#include "ui/message_boxes.h"
#include "world/client_core.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace tivaro::ui {

namespace {
constexpr int LogoFrames = 30;              // the last one 29
constexpr int MaxWorldName = 48;            // characters shown of a world's name
constexpr int WholeNameRole = Qt::UserRole; // a world's name whole, as the list gave it
} // namespace

TopPanel::TopPanel(const std::filesystem::path& media, QWidget* parent)
    : QWidget(parent)
    , logoStrip_(QString::fromStdString(resolveCaseInsensitive(media, "Media/Video/logo.png").string())) {
    setFixedHeight(68);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    auto* bands = new QVBoxLayout;
    bands->setSpacing(2);
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("tlbMain"));
    tools_->setIconSize(QSize(32, 24));
    tools_->setMovable(false);
    bands->addWidget(tools_);
    auto* world = new QHBoxLayout;
    worldCaption_ = new QLabel(this);
    world->addWidget(worldCaption_);
    cmbWorld_ = new QComboBox(this);
    cmbWorld_->setObjectName(QStringLiteral("cmbWorld"));
    cmbWorld_->setEditable(true);
    worldCaption_->setBuddy(cmbWorld_); // names the box for a screen reader
    cmbWorld_->setInsertPolicy(QComboBox::NoInsert);
    // Its place in the layout is fixed: a long world name (or a junk list) must not widen the window.
    cmbWorld_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbWorld_->setMinimumContentsLength(12);
    AnnounceValueChanges(cmbWorld_);
    cmbWorld_->installEventFilter(this);
    cmbWorld_->lineEdit()->installEventFilter(this);
    world->addWidget(cmbWorld_, 1);
    // Enter in the box goes in too; the button shows a newcomer the way.
    btnEnter_ = new QPushButton(this);
    btnEnter_->setObjectName(QStringLiteral("btnEnter"));
    connect(btnEnter_, &QPushButton::clicked, this, &TopPanel::enterRequested);
    world->addWidget(btnEnter_);
    bands->addLayout(world);
    row->addLayout(bands, 1);
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Animate1"));
    logo_->setAccessibleName(QStringLiteral("Tivaro"));
    logo_->setFixedSize(59, 60);
    logo_->setAlignment(Qt::AlignCenter);
    row->addWidget(logo_);
    logoTimer_ = new QTimer(this);
    logoTimer_->setInterval(66);
    connect(logoTimer_, &QTimer::timeout, this, [this] { showLogoFrame((logoFrame_ + 1) % LogoFrames); });
    showLogoFrame(0);
    Retranslate();
}

void TopPanel::Retranslate() {
    worldCaption_->setText(tr("Mundo"));
    btnEnter_->setText(tr("E&ntrar"));
    btnEnter_->setToolTip(tr("Entra no mundo escolhido (ou tecle Enter na caixa)"));
    cmbWorld_->lineEdit()->setAccessibleName(tr("Mundo")); // the box's own text field, read on its own
    tools_->setAccessibleName(tr("Barra de ferramentas"));
    logo_->setAccessibleDescription(tr("O logotipo do Tivaro; gira enquanto o mundo se conecta."));
}

void TopPanel::Follow(world::ClientCore& core) {
    cmbWorld_->clear();
    for (const QString& name : core.WorldNames()) {
        // A long name is shown cut, whole in its tooltip.
        cmbWorld_->addItem(name.size() > MaxWorldName ? name.left(MaxWorldName - 1) + QChar(0x2026) : name);
        cmbWorld_->setItemData(cmbWorld_->count() - 1, name, WholeNameRole);
        cmbWorld_->setItemData(cmbWorld_->count() - 1, PlainToolTip(name), Qt::ToolTipRole);
    }
    // The world entered last time, offered again (Enter or Entrar goes there).
    const QString last = core.Profile().LastWorld();
    const int listed = cmbWorld_->findText(last, Qt::MatchExactly);
    cmbWorld_->setCurrentIndex(listed);
    if (listed < 0) cmbWorld_->setEditText(last);
    connect(&core, &world::ClientCore::noticed, this, &TopPanel::noticed);
}

int TopPanel::ChosenWorld() const {
    // The entry picked, even where two long names are cut to the same text; else one typed in full.
    const int picked = cmbWorld_->currentIndex();
    if (picked >= 0 && cmbWorld_->itemText(picked) == cmbWorld_->currentText()) return picked;
    return cmbWorld_->findText(cmbWorld_->currentText(), Qt::MatchExactly);
}

QString TopPanel::WorldName() const {
    const int index = ChosenWorld();
    return index >= 0 ? cmbWorld_->itemData(index, WholeNameRole).toString() : cmbWorld_->currentText();
}

bool TopPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit enterRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TopPanel::noticed(const world::ConnectionNotice& notice) {
    using world::Notice;
    logoPlaying_ = notice.kind == Notice::Connecting || notice.kind == Notice::Connected;
    // Still on its first frame while not connected: the panel keeps its logo and its room.
    if (!logoPlaying_) showLogoFrame(0);
    updateLogoTimer();
}

void TopPanel::SetWatched(bool watched) {
    watched_ = watched;
    updateLogoTimer();
}

void TopPanel::updateLogoTimer() {
    if (logoPlaying_ && watched_) {
        if (!logoTimer_->isActive()) logoTimer_->start();
    } else {
        logoTimer_->stop();
    }
}

void TopPanel::showLogoFrame(int frame) {
    logoFrame_ = frame;
    if (!logoStrip_.isNull())
        logo_->setPixmap(
            logoStrip_.copy(logoFrame_ * logo_->width(), 0, logo_->width(), logoStrip_.height()));
}

} // namespace tivaro::ui
