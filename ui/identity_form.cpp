#include "ui/identity_form.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace tivaro::ui {

namespace {

constexpr const char* DateFormat = "dd/MM/yyyy"; // the short date of the Portuguese (Brazil) locale
const QDate DefaultBirth(1986, 1, 1);

//! The avatar list: each picture whole, scaled into its row, and the avatar's name beside it.
class PictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr QSize Picture{48, 72};
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        const QRect box(option.rect.left() + 4, option.rect.top() + 4, Picture.width(), Picture.height());
        if (!picture.isNull()) {
            const QPixmap fitted = picture.scaled(Picture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter->drawPixmap(box.topLeft() + QPoint((box.width() - fitted.width()) / 2, 0), fitted);
        }
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(box.width() + 12, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {150, Picture.height() + 8};
    }
};

//! The avatar box shows the chosen picture alone: its name is written below it, and read from the list.
class PictureBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

//! The index of text among the list's own entries, -1 for none or a typed text.
int choiceIndex(const QComboBox& box) {
    return box.findText(box.currentText(), Qt::MatchExactly);
}

//! A stored choice index: an entry of the list, else none (a malformed or out-of-range value).
void restoreChoice(QComboBox& box, int index) {
    box.setCurrentIndex(index >= 0 && index < box.count() ? index : -1);
    if (box.currentIndex() < 0) box.setEditText({});
}

} // namespace

IdentityForm::IdentityForm(std::filesystem::path avatarDir, world::Profile& profile, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , avatarDir_(std::move(avatarDir))
    , profile_(profile) {
    setFixedSize(438, 201);
    QFont f = font();
    f.setPixelSize(10); // a small dialog font: every field shows its text whole
    setFont(f);
    warn = [this](const QString& text) { QMessageBox::warning(this, QStringLiteral("Tivaro"), text); };

    const auto label = [this](int x, int y) {
        auto* l = new QLabel(this);
        l->move(x, y);
        return l;
    };
    const auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x, y, width, height);
    };

    captions_ = {label(9, 6),   label(117, 6),  label(218, 6),  label(304, 6),
                 label(400, 6), label(117, 50), label(275, 50), label(117, 94)};
    note_ = label(9, 162);
    note_->setWordWrap(true);
    note_->setGeometry(9, 158, 105, 36); // room for the note's two lines in our font

    cbxAvatar = new PictureBox(this);
    cbxAvatar->setObjectName(QStringLiteral("cbxAvatar"));
    place(cbxAvatar, 9, 22, 100, 106); // the picture whole beside the button that opens the list
    cbxAvatar->setItemDelegate(new PictureDelegate(cbxAvatar));
    cbxAvatar->setMaxVisibleItems(4); // 320 pixels: the list stays within any screen the form fits on
    cbxAvatar->view()->setMinimumWidth(150);
    cbxAvatar->setIconSize(QSize(64, 96));
    edtSelectedAvatar = new QLineEdit(this);
    edtSelectedAvatar->setObjectName(QStringLiteral("edtSelectedAvatar"));
    edtSelectedAvatar->setReadOnly(true);
    edtSelectedAvatar->setFrame(false);
    edtSelectedAvatar->setFocusPolicy(Qt::NoFocus); // it shows the choice; the list itself is a stop
    place(edtSelectedAvatar, 8, 132, 97, 21);
    edtLogin = new QLineEdit(this);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setMaxLength(18);
    place(edtLogin, 117, 20, 97, 21);
    cmbSex = new QComboBox(this);
    cmbSex->setObjectName(QStringLiteral("cmbSex"));
    cmbSex->setEditable(true);
    cmbSex->setInsertPolicy(QComboBox::NoInsert);
    cmbSex->addItems({QString(), QString()});
    place(cmbSex, 218, 20, 84, 21);
    dtp_aniv = new QDateEdit(DefaultBirth, this);
    dtp_aniv->setObjectName(QStringLiteral("dtp_aniv"));
    dtp_aniv->setDisplayFormat(QString::fromLatin1(DateFormat));
    dtp_aniv->setCalendarPopup(true);
    place(dtp_aniv, 304, 20, 94, 21); // the whole date shows, with its drop-down button
    edtAge = new QLineEdit(this);
    edtAge->setObjectName(QStringLiteral("edtAge"));
    edtAge->setMaxLength(3);
    edtAge->setStyleSheet(QStringLiteral("background: #c0c0c0"));
    place(edtAge, 400, 20, 28, 21);
    cmbCountry = new QComboBox(this);
    cmbCountry->setObjectName(QStringLiteral("cmbCountry"));
    cmbCountry->setEditable(true);
    cmbCountry->setInsertPolicy(QComboBox::NoInsert);
    cmbCountry->addItems({QString(), QString()});
    place(cmbCountry, 117, 66, 153, 21);
    edtPlace = new QLineEdit(this);
    edtPlace->setObjectName(QStringLiteral("edtPlace"));
    edtPlace->setMaxLength(30);
    place(edtPlace, 273, 66, 155, 21);
    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setMaxLength(100);
    place(edtDescription, 116, 113, 313, 21);
    sbt_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    sbt_ok->setObjectName(QStringLiteral("sbt_ok"));
    sbt_ok->setFlat(true);
    sbt_ok->setDefault(true);
    place(sbt_ok, 248, 169, 89, 31);
    sbt_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    sbt_cancel->setObjectName(QStringLiteral("sbt_cancel"));
    sbt_cancel->setFlat(true);
    sbt_cancel->setAutoDefault(false);
    place(sbt_cancel, 337, 169, 89, 31);

    // Each caption names its field, for a screen reader as for the eye.
    QWidget* captioned[] = {cbxAvatar, edtLogin,   cmbSex,   dtp_aniv,
                            edtAge,    cmbCountry, edtPlace, edtDescription};
    for (std::size_t i = 0; i < captions_.size(); ++i)
        captions_[i]->setBuddy(captioned[i]);
    retranslate();

    // As the form reads, row by row; the keyboard starts on the nickname.
    QWidget* order[] = {cbxAvatar,  edtLogin, cmbSex,         dtp_aniv, edtAge,
                        cmbCountry, edtPlace, edtDescription, sbt_ok,   sbt_cancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Enter confirms and Escape cancels from any field, even where a field would take the key itself.
    for (QWidget* w : order)
        w->installEventFilter(this);
    if (cmbSex->lineEdit()) cmbSex->lineEdit()->installEventFilter(this);
    if (cmbCountry->lineEdit()) cmbCountry->lineEdit()->installEventFilter(this);

    connect(cbxAvatar, &QComboBox::currentIndexChanged, this, &IdentityForm::avatarChosen);
    connect(dtp_aniv, &QDateEdit::dateChanged, this, [this](QDate birth) {
        if (birth.isValid()) edtAge->setText(QString::number(AgeOn(birth, QDate::currentDate())));
    });
    connect(sbt_ok, &QPushButton::clicked, this, &IdentityForm::confirm);
    connect(sbt_cancel, &QPushButton::clicked, this, &QDialog::reject);

    fillAvatars();
}

void IdentityForm::retranslate() {
    setWindowTitle(tr("Identidade Virtual"));
    const QString captions[] = {tr("Personagem*"), tr("Apelido*"), tr("Sexo"),         tr("Nascimento"),
                                tr("Idade"),       tr("País"),     tr("Estado/Local"), tr("Comentário")};
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        captions_[i]->setText(captions[i]);
        // An editable box's own text field is read on its own too.
        if (auto* box = qobject_cast<QComboBox*>(captions_[i]->buddy()); box && box->lineEdit())
            box->lineEdit()->setAccessibleName(QString(captions[i]).remove(QLatin1Char('*')));
    }
    note_->setText(tr("* Preenchimento    Obrigatório"));
    cmbSex->setItemText(0, tr("Masculino"));
    cmbSex->setItemText(1, tr("Feminino"));
    cmbCountry->setItemText(0, tr("Brasil"));
    cmbCountry->setItemText(1, tr("Outro"));
    sbt_ok->setText(tr("&Confirmar"));
    sbt_cancel->setText(tr("C&ancelar"));
    edtSelectedAvatar->setAccessibleName(tr("Personagem escolhido"));
}

void IdentityForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void IdentityForm::fillAvatars() {
    cbxAvatar->clear();
    const QDir dir(QString::fromStdString(avatarDir_.string()));
    const QStringList files =
        dir.entryList({QStringLiteral("*-t2.bmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        // A picture that cannot be read leaves its entry without a picture; the avatar can still be chosen.
        const QPixmap picture(dir.filePath(file));
        cbxAvatar->addItem(QIcon(picture), AvatarOf(file), file);
        cbxAvatar->setItemData(cbxAvatar->count() - 1, picture, Qt::DecorationRole);
    }
    cbxAvatar->setCurrentIndex(files.isEmpty() ? -1 : 0);
    avatarChosen();
}

QString IdentityForm::AvatarOf(const QString& file) {
    return file.section(QLatin1Char('-'), 0, 0); // "ana-maria-t2.bmp" is ana
}

void IdentityForm::avatarChosen() {
    edtSelectedAvatar->setText(cbxAvatar->currentText());
}

int IdentityForm::AgeOn(QDate birth, QDate today) {
    int age = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --age;
    return age;
}

bool IdentityForm::AcceptableNickname(const QString& nickname) {
    if (nickname.trimmed().isEmpty() || nickname.contains(QLatin1Char(':'))) return false;
    for (const QChar c : nickname)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

void IdentityForm::LoadIdentity() {
    const world::Identity& stored = profile_.Identity();
    // In this order: the stored age is set after the birth date, so it shows even when they disagree. A
    // malformed value leaves its own field at its default; the others still load.
    edtLogin->setText(stored.nickname);
    restoreChoice(*cmbSex, stored.sex);
    const QDate birth = QDate::fromString(stored.birthDate.trimmed(), QString::fromLatin1(DateFormat));
    dtp_aniv->setDate(birth.isValid() ? birth : DefaultBirth);
    edtAge->setText(stored.age);
    restoreChoice(*cmbCountry, stored.country);
    edtPlace->setText(stored.place);
    edtDescription->setText(stored.description);
    // The avatar last confirmed, while it is still one of the pictures.
    if (const int last = cbxAvatar->findText(stored.avatar); last >= 0) cbxAvatar->setCurrentIndex(last);
}

int IdentityForm::exec() {
    LoadIdentity();
    avatarChosen();
    edtLogin->setFocus();
    return QDialog::exec();
}

world::Identity IdentityForm::Chosen() const {
    return {edtLogin->text(),       edtSelectedAvatar->text(),
            edtDescription->text(), edtPlace->text(),
            edtAge->text(),         dtp_aniv->date().toString(QString::fromLatin1(DateFormat)),
            choiceIndex(*cmbSex),   choiceIndex(*cmbCountry)};
}

void IdentityForm::confirm() {
    if (!AcceptableNickname(edtLogin->text())) {
        warn(tr("Informações não preenchidas corretamente!"));
        return;
    }
    // Confirmed either way: the identity holds for this run even when it cannot be remembered.
    if (!profile_.SetIdentity(Chosen()))
        warn(tr("A identidade vale para esta sessão, mas não pôde ser guardada em %1: na próxima vez, "
                "preencha-a de novo.")
                 .arg(QString::fromStdString(profile_.File().string())));
    accept();
}

bool IdentityForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirm();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tivaro::ui
