/*
 * Shows a two-tab dialog built from a Preferences value and reads a new value back from it. The
 * constructor sets each control from current. Chosen builds a fresh Preferences from what the
 * controls show when it is called, so it can be read after exec returns while the dialog still
 * exists. The second tab pairs each spoken-event and sound-cue check box with a pointer to its
 * Preferences field, and Chosen writes through those pointers. The erase button only emits
 * eraseAsked; the dialog itself changes nothing.
 */
#include "ui/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tivaro::ui {

namespace {
using world::Preferences;
using world::Range;
// A combo-box row is used directly as an index here, so the items added below (automatic,
// Portuguese, English) must follow this array's order.
constexpr auto& Languages = Preferences::Languages; // in the list's order

// The range is set before the value, so an out-of-range value is clamped into the range instead of
// kept.
QSpinBox* spin(QWidget* parent, const char* name, Range range, int value, const QString& suffix) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(range.low, range.high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}
} // namespace

PreferencesDialog::PreferencesDialog(const Preferences& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreferencias"));
    setWindowTitle(tr("Preferências"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabPreferencias"));
    outer->addWidget(tabs);
    auto* general = new QWidget(tabs);
    tabs->addTab(general, tr("Geral"));
    auto* form = new QFormLayout(general);

    sounds_ = new QCheckBox(tr("&Efeitos sonoros"), this);
    sounds_->setObjectName(QStringLiteral("chkSons"));
    sounds_->setChecked(current.sounds);
    soundVolume_ =
        spin(this, "spnVolumeSons", Preferences::VolumeRange, current.soundVolume, QStringLiteral(" %"));
    form->addRow(sounds_, soundVolume_);
    music_ = new QCheckBox(tr("&Música"), this);
    music_->setObjectName(QStringLiteral("chkMusica"));
    music_->setChecked(current.music);
    musicVolume_ =
        spin(this, "spnVolumeMusica", Preferences::VolumeRange, current.musicVolume, QStringLiteral(" %"));
    form->addRow(music_, musicVolume_);
    notifications_ = new QCheckBox(tr("&Notificações da área de trabalho"), this);
    notifications_->setObjectName(QStringLiteral("chkNotificacoes"));
    notifications_->setChecked(current.notifications);
    form->addRow(notifications_);
    unfocusedRate_ = spin(this, "spnQuadrosSemFoco", Preferences::UnfocusedFrameRateRange,
                          current.unfocusedFrameRate, QString());
    // The special text replaces the number while the box sits at its range's low end.
    unfocusedRate_->setSpecialValueText(tr("sem limite"));
    form->addRow(tr("&Quadros por segundo em segundo plano:"), unfocusedRate_);
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("cmbIdioma"));
    language_->addItems({tr("Automático"), QStringLiteral("Português"), QStringLiteral("English")});
    // If current.language matches no entry, the box stays on the first item, which the first
    // addItems selected.
    for (int i = 0; i < int(std::size(Languages)); ++i)
        if (current.language == Languages[i]) language_->setCurrentIndex(i);
    form->addRow(tr("&Idioma:"), language_);
    textSize_ = spin(this, "spnTamanhoTexto", Preferences::ChatTextSizeRange, current.chatTextSize,
                     QStringLiteral(" %"));
    // The arrows step by 10, from 100 % to 110 % for example.
    textSize_->setSingleStep(10);
    form->addRow(tr("&Tamanho do texto da conversa:"), textSize_);
    showTimes_ = new QCheckBox(tr("Mostrar &horário das linhas"), this);
    showTimes_->setObjectName(QStringLiteral("chkMostrarHorario"));
    showTimes_->setChecked(current.showTimes);
    form->addRow(showTimes_);
    highlights_ = new QLineEdit(current.highlightWords, this);
    highlights_->setObjectName(QStringLiteral("edtDestaques"));
    highlights_->setPlaceholderText(tr("separadas por vírgulas"));
    highlights_->setAccessibleDescription(
        tr("Uma linha com seu apelido ou com uma destas palavras fica marcada e toca um som. Separe as "
           "palavras por vírgulas; acentos e maiúsculas não contam."));
    form->addRow(tr("Palavras de &destaque:"), highlights_);
    keep_ = new QComboBox(this);
    keep_->setObjectName(QStringLiteral("cmbGuardar"));
    keep_->addItems({tr("Para sempre"), tr("30 dias"), tr("90 dias"), tr("365 dias"), tr("Não guardar")});
    // The items must follow Preferences::KeepDays' order; a keepDays found in no entry leaves the
    // first item, "Para sempre", chosen.
    for (int i = 0; i < int(std::size(Preferences::KeepDays)); ++i)
        if (current.keepDays == Preferences::KeepDays[i]) keep_->setCurrentIndex(i);
    form->addRow(tr("&Guardar conversas para a busca:"), keep_);
    auto* erase = new QPushButton(tr("&Apagar todo o histórico..."), this);
    erase->setObjectName(QStringLiteral("btnApagarHistorico"));
    // With autoDefault off, Enter in the dialog goes to OK rather than to this button.
    erase->setAutoDefault(false);
    connect(erase, &QPushButton::clicked, this, &PreferencesDialog::eraseAsked);
    form->addRow(erase);
    // A box without a caption of its own is named by what it sets.
    soundVolume_->setAccessibleName(tr("Volume dos efeitos sonoros"));
    musicVolume_->setAccessibleName(tr("Volume da música"));
    // toggled fires only on a change, and setChecked ran before these connections, so the starting
    // enabled state is set by hand just below.
    connect(sounds_, &QCheckBox::toggled, soundVolume_, &QWidget::setEnabled);
    connect(music_, &QCheckBox::toggled, musicVolume_, &QWidget::setEnabled);
    soundVolume_->setEnabled(current.sounds);
    musicVolume_->setEnabled(current.music);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own captions are English unless its translations are installed: ours are the program's.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Without looking at the screen: what the screen reader is told, and the sound signals.
    auto* access = new QWidget(tabs);
    tabs->addTab(access, tr("Sem olhar a tela"));
    auto* column = new QVBoxLayout(access);
    // Each box gets its own vertical layout and joins the tab's column in call order.
    const auto group = [&](const QString& title, const char* name) {
        auto* box = new QGroupBox(title, access);
        box->setObjectName(QString::fromLatin1(name));
        box->setLayout(new QVBoxLayout);
        column->addWidget(box);
        return box;
    };
    const auto check = [](QGroupBox* box, const QString& caption, const char* name, bool on) {
        auto* c = new QCheckBox(caption, box);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        box->layout()->addWidget(c);
        return c;
    };
    using S = Preferences::Spoken;
    using C = Preferences::Cues;
    QGroupBox* said = group(tr("O leitor de tela diz, sem você ir até lá"), "grpFalar");
    const Preferences::Spoken& s = current.spoken;
    // Each pair ties a box to its member of Preferences::Spoken, so adding an event means adding
    // one pair here.
    spoken_ = {
        {check(said, tr("as linhas dos outros para todos"), "chkFalarPublicas", s.publicLines),
         &S::publicLines},
        {check(said, tr("as linhas só para você"), "chkFalarPrivadas", s.privateLines), &S::privateLines},
        {check(said, tr("as menções a você"), "chkFalarMencoes", s.mentions), &S::mentions},
        {check(said, tr("os avisos da conexão"), "chkFalarAvisos", s.notices), &S::notices},
        {check(said, tr("quem chega e quem sai"), "chkFalarChegadas", s.presence), &S::presence},
        {check(said, tr("como terminou uma caminhada"), "chkFalarCaminhadas", s.walks), &S::walks}};
    QGroupBox* signals_ = group(tr("Sinais sonoros (no volume dos efeitos)"), "grpSinais");
    const Preferences::Cues& c = current.cues;
    cues_ = {
        {check(signals_, tr("quem chega e quem sai, do lado em que está"), "chkSinalChegadas", c.presence),
         &C::presence},
        {check(signals_, tr("um baque quando o caminho está bloqueado"), "chkSinalBloqueio", c.bump),
         &C::bump},
        {check(signals_, tr("passos ao andar"), "chkSinalPassos", c.steps), &C::steps}};
    // The stretch keeps the groups at the top of the tab.
    column->addStretch(1);
    outer->addWidget(buttons);
}

PreferencesDialog::Preferences PreferencesDialog::Chosen() const {
    // p starts from Preferences' defaults: any field this method does not set keeps its default,
    // not the value from current.
    Preferences p;
    p.sounds = sounds_->isChecked();
    p.soundVolume = soundVolume_->value();
    p.music = music_->isChecked();
    p.musicVolume = musicVolume_->value();
    p.notifications = notifications_->isChecked();
    p.unfocusedFrameRate = unfocusedRate_->value();
    // The clamp turns an index of -1 (no item) or one past the end into a valid one; -1 reads
    // Languages[0].
    p.language = Languages[std::clamp(language_->currentIndex(), 0, int(std::size(Languages)) - 1)];
    p.chatTextSize = textSize_->value();
    p.showTimes = showTimes_->isChecked();
    // simplified trims the ends and collapses inner runs of white space, so "  sol ,  lua "
    // becomes "sol , lua".
    p.highlightWords = highlights_->text().simplified();
    for (const auto& [box, field] : spoken_)
        p.spoken.*field = box->isChecked();
    for (const auto& [box, field] : cues_)
        p.cues.*field = box->isChecked();
    // Clamped the same way as the language, so the index always falls inside KeepDays.
    p.keepDays = Preferences::KeepDays[std::clamp(keep_->currentIndex(), 0,
                                                  int(std::size(Preferences::KeepDays)) - 1)];
    return p;
}

} // namespace tivaro::ui
