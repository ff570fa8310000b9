#include "app/TemplateEditorPanels.h"

#include "templates/SlipContract.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace irvalta::app {
namespace {

using templates::Component;
using templates::ComponentKind;
using templates::TextStyle;

const char *const kColorProperty = "color";

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString who(const Component &c)
{
    return c.name.isEmpty() ? templates::componentKindName(c.kind()) : c.name;
}

QDoubleSpinBox *lengthSpin(QWidget *parent, const QString &name, double maximum)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, maximum);
    spin->setDecimals(2);
    spin->setSingleStep(0.1);
    spin->setSuffix(QStringLiteral(" mm"));
    spin->setKeyboardTracking(false);
    spin->setAccelerated(true);
    return spin;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(name);
    return check;
}

QToolButton *colorButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(QStringLiteral("Elegir…"));
    return button;
}

void showColor(QToolButton *button, const QColor &color)
{
    button->setProperty(kColorProperty, color);
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    if (color.isValid()) {
        p.setBrush(color);
    } else {
        p.setBrush(Qt::white);
    }
    p.drawRect(0, 0, 15, 15);
    if (!color.isValid())
        p.drawLine(0, 15, 15, 0);
    p.end();
    button->setIcon(QIcon(swatch));
    button->setText(color.isValid() ? color.name().toUpper() : QStringLiteral("Ninguno"));
}

QComboBox *combo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// The widget's own font in bold: the titles of the panel's pages.
QFont boldFont(const QWidget *widget)
{
    QFont bold = widget->font();
    bold.setBold(true);
    return bold;
}

// Sets a widget's value without its change signal.
template <typename W, typename F>
void quietly(W *widget, F &&set)
{
    const QSignalBlocker block(widget);
    set(widget);
}

QString nameHint(const QString &name)
{
    const templates::NameMatchResult m = templates::matchContractName(name);
    switch (m.match) {
    case templates::NameMatch::Exact: {
        const templates::ContractName *entry = templates::contractName(name);
        return QStringLiteral("El programa llena este nombre (%1).").arg(templates::contractGroupTitle(entry->group));
    }
    case templates::NameMatch::LetterCase:
        return QStringLiteral("El programa llena este nombre; lo escribe %1.").arg(quoted(m.contractNames.first()));
    case templates::NameMatch::Blanks:
        return QStringLiteral("¿Quiso decir %1? Los nombres no llevan espacios.").arg(quoted(m.contractNames.first()));
    case templates::NameMatch::Typo: {
        QStringList q;
        for (const QString &n : m.contractNames)
            q.append(quoted(n));
        return QStringLiteral("¿Quiso decir %1? El programa no llena %2.")
            .arg(q.join(QStringLiteral(" o ")), quoted(name.trimmed()));
    }
    case templates::NameMatch::Unrelated:
        break;
    }
    return {};
}

} // namespace

TemplatePropertyPanel::TemplatePropertyPanel(templates::TemplateEditModel &model, ColorChooser chooseColor,
                                             ImageChooser chooseImage, QWidget *parent)
    : QWidget(parent), m_model(model), m_chooseColor(std::move(chooseColor)), m_chooseImage(std::move(chooseImage))
{
    setObjectName(QStringLiteral("TemplatePropertyPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);
    auto *nothing = new QLabel(QStringLiteral("Elija un componente o una banda en la hoja."), this);
    nothing->setAlignment(Qt::AlignCenter);
    nothing->setWordWrap(true);
    m_nothing = nothing;
    m_pages->addWidget(m_nothing);

    buildComponentPage();
    buildBandPage();

    // Each field's change becomes one edit of the model.
    connectGeneral();
    connectText();
    connectFont();
    connectColors();
    connectPen();
    connectImage();
    connectPosition();
    connectBand();
    connect(&m_model, &templates::TemplateEditModel::templateChanged, this, &TemplatePropertyPanel::refresh);
    connect(&m_model, &templates::TemplateEditModel::selectionChanged, this, [this] {
        showOutcome(Status()); // a new selection starts without a refusal
        refresh();
    });
    refresh();
}

void TemplatePropertyPanel::buildComponentPage()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_component = new QWidget(scroll);
    scroll->setWidget(m_component);
    m_pages->addWidget(scroll);
    auto *column = new QVBoxLayout(m_component);

    buildTitle(column);
    buildGeneral(column);
    buildText(column);
    buildFont(column);
    buildPen(column);
    buildImage(column);
    buildPosition(column);
    column->addStretch();
}

void TemplatePropertyPanel::buildTitle(QVBoxLayout *column)
{
    Title = new QLabel(m_component);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setFont(boldFont(Title));
    Title->setWordWrap(true);
    column->addWidget(Title);

    ErrorText = new QLabel(m_component);
    ErrorText->setObjectName(QStringLiteral("ErrorText"));
    ErrorText->setWordWrap(true);
    ErrorText->setStyleSheet(QStringLiteral("color: #b00020;"));
    ErrorText->hide();
    column->addWidget(ErrorText);
}

void TemplatePropertyPanel::buildGeneral(QVBoxLayout *column)
{
    auto *general = new QGroupBox(QStringLiteral("General"), m_component);
    auto *generalForm = new QFormLayout(general);
    EditName = new QLineEdit(general);
    EditName->setObjectName(QStringLiteral("EditName"));
    generalForm->addRow(QStringLiteral("Nombre:"), EditName);
    NameHint = new QLabel(general);
    NameHint->setObjectName(QStringLiteral("NameHint"));
    NameHint->setWordWrap(true);
    NameHint->setStyleSheet(QStringLiteral("color: #555555;"));
    generalForm->addRow(NameHint);
    column->addWidget(general);
}

void TemplatePropertyPanel::buildText(QVBoxLayout *column)
{
    m_textBox = new QGroupBox(QStringLiteral("Contenido"), m_component);
    auto *textForm = new QFormLayout(m_textBox);
    m_textLabel = new QLabel(QStringLiteral("Texto:"), m_textBox);
    EditText = new QPlainTextEdit(m_textBox);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->setTabChangesFocus(true);
    EditText->setFixedHeight(EditText->fontMetrics().lineSpacing() * 4 + 12);
    textForm->addRow(m_textLabel, EditText);
    m_fieldLabel = new QLabel(QStringLiteral("Campo:"), m_textBox);
    EditField = new QLineEdit(m_textBox);
    EditField->setObjectName(QStringLiteral("EditField"));
    textForm->addRow(m_fieldLabel, EditField);
    m_maskLabel = new QLabel(QStringLiteral("Máscara:"), m_textBox);
    ComboMask = combo(m_textBox, QStringLiteral("ComboMask"),
                      QStringList{QStringLiteral("(ninguna)")} + templates::pictureMasks());
    textForm->addRow(m_maskLabel, ComboMask);
    ComboAlignment = combo(m_textBox, QStringLiteral("ComboAlignment"),
                           {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    textForm->addRow(QStringLiteral("Alineación:"), ComboAlignment);
    CheckWordWrap = checkBox(m_textBox, QStringLiteral("CheckWordWrap"), QStringLiteral("Ajuste de línea"));
    CheckAutoSize = checkBox(m_textBox, QStringLiteral("CheckAutoSize"), QStringLiteral("Tamaño automático"));
    auto *flags = new QHBoxLayout;
    flags->addWidget(CheckWordWrap);
    flags->addWidget(CheckAutoSize);
    flags->addStretch();
    textForm->addRow(flags);
    ButtonBackground = colorButton(m_textBox, QStringLiteral("ButtonBackground"));
    CheckTransparent = checkBox(m_textBox, QStringLiteral("CheckTransparent"), QStringLiteral("Transparente"));
    auto *background = new QHBoxLayout;
    background->addWidget(ButtonBackground);
    background->addWidget(CheckTransparent);
    background->addStretch();
    textForm->addRow(QStringLiteral("Fondo:"), background);
    column->addWidget(m_textBox);
}

void TemplatePropertyPanel::buildFont(QVBoxLayout *column)
{
    m_fontBox = new QGroupBox(QStringLiteral("Fuente"), m_component);
    auto *fontForm = new QFormLayout(m_fontBox);
    ComboFont = new QComboBox(m_fontBox);
    ComboFont->setObjectName(QStringLiteral("ComboFont"));
    ComboFont->setEditable(true);
    ComboFont->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    for (const QString &wanted : {QStringLiteral("Arial"), QStringLiteral("I25HRd")})
        if (!families.contains(wanted, Qt::CaseInsensitive))
            families.append(wanted);
    families.sort(Qt::CaseInsensitive);
    ComboFont->addItems(families);
    fontForm->addRow(QStringLiteral("Nombre:"), ComboFont);
    SpinFontSize = new QDoubleSpinBox(m_fontBox);
    SpinFontSize->setObjectName(QStringLiteral("SpinFontSize"));
    SpinFontSize->setRange(1, 400);
    SpinFontSize->setDecimals(1);
    SpinFontSize->setSingleStep(0.5);
    SpinFontSize->setSuffix(QStringLiteral(" pt"));
    SpinFontSize->setKeyboardTracking(false);
    fontForm->addRow(QStringLiteral("Tamaño:"), SpinFontSize);
    CheckBold = checkBox(m_fontBox, QStringLiteral("CheckBold"), QStringLiteral("Negrita"));
    CheckItalic = checkBox(m_fontBox, QStringLiteral("CheckItalic"), QStringLiteral("Cursiva"));
    CheckUnderline = checkBox(m_fontBox, QStringLiteral("CheckUnderline"), QStringLiteral("Subrayada"));
    auto *styles = new QHBoxLayout;
    styles->addWidget(CheckBold);
    styles->addWidget(CheckItalic);
    styles->addWidget(CheckUnderline);
    styles->addStretch();
    fontForm->addRow(QStringLiteral("Estilo:"), styles);
    ButtonFontColor = colorButton(m_fontBox, QStringLiteral("ButtonFontColor"));
    fontForm->addRow(QStringLiteral("Color:"), ButtonFontColor);
    ComboCharset = new QComboBox(m_fontBox);
    ComboCharset->setObjectName(QStringLiteral("ComboCharset"));
    ComboCharset->addItem(QStringLiteral("0 - ANSI"), 0);
    ComboCharset->addItem(QStringLiteral("1 - Predeterminado"), 1);
    ComboCharset->addItem(QStringLiteral("2 - Símbolo (códigos de barras)"), 2);
    fontForm->addRow(QStringLiteral("Juego de caracteres:"), ComboCharset);
    column->addWidget(m_fontBox);
}

void TemplatePropertyPanel::buildPen(QVBoxLayout *column)
{
    m_penBox = new QGroupBox(QStringLiteral("Trazo"), m_component);
    auto *penForm = new QFormLayout(m_penBox);
    SpinPenWidth = lengthSpin(m_penBox, QStringLiteral("SpinPenWidth"), 20);
    penForm->addRow(QStringLiteral("Grosor:"), SpinPenWidth);
    ButtonPenColor = colorButton(m_penBox, QStringLiteral("ButtonPenColor"));
    penForm->addRow(QStringLiteral("Color:"), ButtonPenColor);
    m_fillLabel = new QLabel(QStringLiteral("Relleno:"), m_penBox);
    ButtonFill = colorButton(m_penBox, QStringLiteral("ButtonFill"));
    CheckNoFill = checkBox(m_penBox, QStringLiteral("CheckNoFill"), QStringLiteral("Sin relleno"));
    auto *fill = new QHBoxLayout;
    fill->addWidget(ButtonFill);
    fill->addWidget(CheckNoFill);
    fill->addStretch();
    penForm->addRow(m_fillLabel, fill);
    m_directionLabel = new QLabel(QStringLiteral("Dirección:"), m_penBox);
    ComboDirection = combo(m_penBox, QStringLiteral("ComboDirection"),
                           {QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
                            QStringLiteral("Diagonal hacia abajo"), QStringLiteral("Diagonal hacia arriba")});
    penForm->addRow(m_directionLabel, ComboDirection);
    column->addWidget(m_penBox);
}

void TemplatePropertyPanel::buildImage(QVBoxLayout *column)
{
    m_imageBox = new QGroupBox(QStringLiteral("Imagen"), m_component);
    auto *imageForm = new QVBoxLayout(m_imageBox);
    ButtonImage = new QToolButton(m_imageBox);
    ButtonImage->setObjectName(QStringLiteral("ButtonImage"));
    ButtonImage->setText(QStringLiteral("Cambiar imagen…"));
    imageForm->addWidget(ButtonImage);
    CheckKeepAspect = checkBox(m_imageBox, QStringLiteral("CheckKeepAspect"), QStringLiteral("Mantener proporciones"));
    imageForm->addWidget(CheckKeepAspect);
    column->addWidget(m_imageBox);
}

void TemplatePropertyPanel::buildPosition(QVBoxLayout *column)
{
    auto *boxGroup = new QGroupBox(QStringLiteral("Posición y tamaño"), m_component);
    auto *boxForm = new QFormLayout(boxGroup);
    SpinLeft = lengthSpin(boxGroup, QStringLiteral("SpinLeft"), 2000);
    SpinTop = lengthSpin(boxGroup, QStringLiteral("SpinTop"), 2000);
    SpinWidth = lengthSpin(boxGroup, QStringLiteral("SpinWidth"), 2000);
    SpinHeight = lengthSpin(boxGroup, QStringLiteral("SpinHeight"), 2000);
    boxForm->addRow(QStringLiteral("Izquierda:"), SpinLeft);
    boxForm->addRow(QStringLiteral("Arriba:"), SpinTop);
    boxForm->addRow(QStringLiteral("Ancho:"), SpinWidth);
    boxForm->addRow(QStringLiteral("Alto:"), SpinHeight);
    column->addWidget(boxGroup);
}

void TemplatePropertyPanel::buildBandPage()
{
    m_band = new QWidget(this);
    auto *bandColumn = new QVBoxLayout(m_band);
    m_bandTitle = new QLabel(m_band);
    m_bandTitle->setFont(boldFont(m_bandTitle));
    bandColumn->addWidget(m_bandTitle);
    auto *bandGroup = new QGroupBox(QStringLiteral("Banda"), m_band);
    auto *bandForm = new QFormLayout(bandGroup);
    SpinBandHeight = lengthSpin(bandGroup, QStringLiteral("SpinBandHeight"), 2000);
    bandForm->addRow(QStringLiteral("Alto:"), SpinBandHeight);
    ButtonBandBackground = colorButton(bandGroup, QStringLiteral("ButtonBandBackground"));
    CheckBandTransparent = checkBox(bandGroup, QStringLiteral("CheckBandTransparent"), QStringLiteral("Transparente"));
    auto *bandBackground = new QHBoxLayout;
    bandBackground->addWidget(ButtonBandBackground);
    bandBackground->addWidget(CheckBandTransparent);
    bandBackground->addStretch();
    bandForm->addRow(QStringLiteral("Fondo:"), bandBackground);
    bandColumn->addWidget(bandGroup);
    auto *bandNote = new QLabel(
        QStringLiteral("Arrastre el borde inferior de la banda en la hoja para cambiar su alto."), m_band);
    bandNote->setWordWrap(true);
    bandColumn->addWidget(bandNote);
    bandColumn->addStretch();
    m_pages->addWidget(m_band);
}

void TemplatePropertyPanel::connectGeneral()
{
    connect(EditName, &QLineEdit::editingFinished, this, &TemplatePropertyPanel::applyName);
    connect(EditName, &QLineEdit::textEdited, this, [this](const QString &text) {
        NameHint->setText(nameHint(text));
        NameHint->setVisible(!NameHint->text().isEmpty());
    });
}

void TemplatePropertyPanel::connectText()
{
    connect(EditText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        const QString text = EditText->toPlainText();
        change(
            QStringLiteral("Cambiar el texto de "),
            [&](Component &c) {
                if (auto *label = std::get_if<templates::Label>(&c.content))
                    label->caption = text;
                else if (auto *memo = std::get_if<templates::Memo>(&c.content))
                    memo->lines = text.isEmpty() ? QStringList() : text.split(u'\n');
            },
            QStringLiteral("text"));
    });
    connect(EditField, &QLineEdit::editingFinished, this, [this] {
        const QString field = EditField->text().trimmed();
        change(QStringLiteral("Cambiar el campo de "), [&](Component &c) {
            if (auto *f = std::get_if<templates::DataField>(&c.content))
                f->field = field;
        });
    });
    connect(ComboMask, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString mask = index <= 0 ? QString() : templates::pictureMasks().value(index - 1);
        change(QStringLiteral("Cambiar la máscara de "), [&](Component &c) {
            if (auto *f = std::get_if<templates::DataField>(&c.content))
                f->mask = mask;
        });
    });
    connect(ComboAlignment, &QComboBox::currentIndexChanged, this, [this](int index) {
        changeStyle(QStringLiteral("Cambiar la alineación de "),
                    [&](TextStyle &s) { s.alignment = templates::Alignment(std::clamp(index, 0, 2)); });
    });
    connect(CheckWordWrap, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el ajuste de línea de "), [&](TextStyle &s) { s.wordWrap = on; });
    });
    connect(CheckAutoSize, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el tamaño automático de "), [&](TextStyle &s) { s.autoSize = on; });
    });
    connect(CheckTransparent, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el fondo de "),
                    [&](TextStyle &s) { s.background = on ? QColor() : QColor(Qt::white); });
    });
}

void TemplatePropertyPanel::connectFont()
{
    const auto applyFamily = [this] {
        const QString family = ComboFont->currentText().trimmed();
        changeStyle(QStringLiteral("Cambiar la fuente de "), [&](TextStyle &s) { s.font.family = family; });
    };
    connect(ComboFont, &QComboBox::activated, this, applyFamily);
    connect(ComboFont->lineEdit(), &QLineEdit::editingFinished, this, applyFamily);
    connect(SpinFontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeStyle(
            QStringLiteral("Cambiar el tamaño de letra de "), [&](TextStyle &s) { s.font.pointSize = size; },
            QStringLiteral("fontSize"));
    });
    connect(CheckBold, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar la negrita de "), [&](TextStyle &s) { s.font.bold = on; });
    });
    connect(CheckItalic, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar la cursiva de "), [&](TextStyle &s) { s.font.italic = on; });
    });
    connect(CheckUnderline, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el subrayado de "), [&](TextStyle &s) { s.font.underline = on; });
    });
    connect(ComboCharset, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int charset = ComboCharset->itemData(index).toInt();
        changeStyle(QStringLiteral("Cambiar el juego de caracteres de "),
                    [&](TextStyle &s) { s.font.charset = charset; });
    });
}

void TemplatePropertyPanel::connectColors()
{
    for (QToolButton *button : {ButtonFontColor, ButtonBackground, ButtonPenColor, ButtonFill, ButtonBandBackground})
        connect(button, &QToolButton::clicked, this, [this, button] { chooseColorFor(button); });
}

void TemplatePropertyPanel::connectPen()
{
    connect(SpinPenWidth, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        change(
            QStringLiteral("Cambiar el trazo de "),
            [&](Component &c) {
                if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                    r->pen.width = width;
                else if (auto *l = std::get_if<templates::Line>(&c.content))
                    l->pen.width = width;
            },
            QStringLiteral("penWidth"));
    });
    connect(CheckNoFill, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("Cambiar el relleno de "), [&](Component &c) {
            if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                r->fill = on ? QColor() : QColor(Qt::white);
        });
    });
    connect(ComboDirection, &QComboBox::currentIndexChanged, this, [this](int index) {
        change(QStringLiteral("Cambiar la dirección de "), [&](Component &c) {
            if (auto *l = std::get_if<templates::Line>(&c.content))
                l->direction = templates::LineDirection(std::clamp(index, 0, 3));
        });
    });
}

void TemplatePropertyPanel::connectImage()
{
    connect(ButtonImage, &QToolButton::clicked, this, [this] {
        if (!m_chooseImage)
            return;
        const QByteArray picture = m_chooseImage();
        if (picture.isEmpty())
            return;
        change(QStringLiteral("Cambiar la imagen de "), [&](Component &c) {
            if (auto *i = std::get_if<templates::Image>(&c.content))
                i->data = picture;
        });
    });
    connect(CheckKeepAspect, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("Cambiar las proporciones de "), [&](Component &c) {
            if (auto *i = std::get_if<templates::Image>(&c.content))
                i->keepAspect = on;
        });
    });
}

void TemplatePropertyPanel::connectPosition()
{
    for (QDoubleSpinBox *spin : {SpinLeft, SpinTop, SpinWidth, SpinHeight})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TemplatePropertyPanel::applyBox);
}

void TemplatePropertyPanel::connectBand()
{
    connect(SpinBandHeight, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        if (m_refreshing)
            return;
        showOutcome(m_model.setBandHeight(m_model.currentBand(), height, QStringLiteral("bandHeight")));
    });
    connect(CheckBandTransparent, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            showOutcome(m_model.setBandBackground(m_model.currentBand(), on ? QColor() : QColor(Qt::white)));
    });
}

QString TemplatePropertyPanel::shownError() const
{
    return ErrorText->isHidden() ? QString() : ErrorText->text();
}

void TemplatePropertyPanel::showOutcome(const Status &edit)
{
    ErrorText->setText(edit ? QString() : QStringLiteral("No se aplicó el cambio: ") + edit.error() + u'.');
    ErrorText->setHidden(edit.ok());
    if (!edit)
        refresh(); // back to the model's values
}

void TemplatePropertyPanel::editText()
{
    const Component *c = m_model.selectedComponent();
    if (!c)
        return;
    if (c->kind() == ComponentKind::DataField) {
        EditField->setFocus();
        EditField->selectAll();
    } else if (c->kind() == ComponentKind::Label || c->kind() == ComponentKind::Memo) {
        EditText->setFocus();
        EditText->selectAll();
    }
}

void TemplatePropertyPanel::change(const QString &what, const std::function<void(Component &)> &edit,
                                   const QString &mergeKey)
{
    if (m_refreshing)
        return;
    const Component *c = m_model.selectedComponent();
    if (!c)
        return;
    Component changed = *c;
    edit(changed);
    showOutcome(m_model.replaceSelected(changed, what + who(*c), mergeKey));
}

void TemplatePropertyPanel::changeStyle(const QString &what, const std::function<void(TextStyle &)> &edit,
                                        const QString &mergeKey)
{
    change(
        what,
        [&](Component &c) {
            if (TextStyle *style = c.textStyle())
                edit(*style);
        },
        mergeKey);
}

void TemplatePropertyPanel::applyName()
{
    if (m_refreshing || !m_model.selectedComponent())
        return;
    const QString name = EditName->text();
    if (name == m_model.selectedComponent()->name)
        return;
    showOutcome(m_model.renameSelected(name));
    NameHint->setText(nameHint(EditName->text()));
    NameHint->setVisible(!NameHint->text().isEmpty());
}

void TemplatePropertyPanel::applyBox()
{
    if (m_refreshing || !m_model.selectedComponent())
        return;
    const templates::Box box{SpinLeft->value(), SpinTop->value(), SpinWidth->value(), SpinHeight->value()};
    const templates::Box &now = m_model.selectedComponent()->box;
    const bool moves = box.left != now.left || box.top != now.top;
    const QString what = (moves ? QStringLiteral("Mover ") : QStringLiteral("Cambiar tamaño de "))
        + who(*m_model.selectedComponent());
    showOutcome(m_model.setSelectedBox(box, what, moves ? QStringLiteral("panelMove") : QStringLiteral("panelSize")));
}

void TemplatePropertyPanel::chooseColorFor(QToolButton *button)
{
    if (!m_chooseColor)
        return;
    const std::optional<QColor> chosen = m_chooseColor(button->property(kColorProperty).value<QColor>());
    if (!chosen || !chosen->isValid())
        return;
    const QColor color = *chosen;
    if (button == ButtonFontColor)
        changeStyle(QStringLiteral("Cambiar el color de "), [&](TextStyle &s) { s.font.color = color; });
    else if (button == ButtonBackground)
        changeStyle(QStringLiteral("Cambiar el fondo de "), [&](TextStyle &s) { s.background = color; });
    else if (button == ButtonPenColor)
        change(QStringLiteral("Cambiar el color del trazo de "), [&](Component &c) {
            if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                r->pen.color = color;
            else if (auto *l = std::get_if<templates::Line>(&c.content))
                l->pen.color = color;
        });
    else if (button == ButtonBandBackground)
        showOutcome(m_model.setBandBackground(m_model.currentBand(), color));
    else if (button == ButtonFill)
        change(QStringLiteral("Cambiar el relleno de "), [&](Component &c) {
            if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                r->fill = color;
        });
}

void TemplatePropertyPanel::refresh()
{
    m_refreshing = true;
    const Component *c = m_model.selectedComponent();
    const int band = m_model.currentBand();
    if (!c && band < 0) {
        m_pages->setCurrentWidget(m_nothing);
    } else if (!c) {
        m_pages->setCurrentWidget(m_band);
        const templates::Band &b = m_model.slipTemplate().bands[band];
        m_bandTitle->setText(QStringLiteral("Banda %1 (%2)").arg(band + 1).arg(templates::bandKindName(b.kind)));
        quietly(SpinBandHeight, [&](QDoubleSpinBox *s) { s->setValue(b.height); });
        quietly(CheckBandTransparent, [&](QCheckBox *x) { x->setChecked(!b.background.isValid()); });
        showColor(ButtonBandBackground, b.background);
    } else {
        m_pages->setCurrentWidget(m_component->parentWidget()->parentWidget());
        const templates::ComponentRef ref = *m_model.selection();
        Title->setText(QStringLiteral("%1 %2 - banda %3 (%4)")
                           .arg(capitalised(templates::componentKindName(c->kind())),
                                c->name.isEmpty() ? QStringLiteral("sin nombre") : quoted(c->name))
                           .arg(ref.band + 1)
                           .arg(templates::bandKindName(m_model.slipTemplate().bands[ref.band].kind)));
        if (!EditName->hasFocus() || EditName->text() != c->name)
            quietly(EditName, [&](QLineEdit *e) { e->setText(c->name); });
        NameHint->setText(nameHint(c->name));
        NameHint->setVisible(!NameHint->text().isEmpty());

        const TextStyle *style = c->textStyle();
        m_textBox->setVisible(style);
        m_fontBox->setVisible(style);
        if (style) {
            const auto *label = std::get_if<templates::Label>(&c->content);
            const auto *memo = std::get_if<templates::Memo>(&c->content);
            const auto *field = std::get_if<templates::DataField>(&c->content);
            auto *form = static_cast<QFormLayout *>(m_textBox->layout());
            form->setRowVisible(EditText, !field);
            form->setRowVisible(EditField, field);
            form->setRowVisible(ComboMask, field);
            m_textLabel->setText(memo ? QStringLiteral("Líneas:") : QStringLiteral("Texto:"));
            const QString text = label ? label->caption : memo ? memo->lines.join(u'\n') : QString();
            if (EditText->toPlainText() != text)
                quietly(EditText, [&](QPlainTextEdit *e) { e->setPlainText(text); });
            if (field) {
                quietly(EditField, [&](QLineEdit *e) { e->setText(field->field); });
                quietly(ComboMask, [&](QComboBox *b) {
                    b->setCurrentIndex(int(templates::pictureMasks().indexOf(field->mask)) + 1);
                });
            }
            quietly(ComboAlignment, [&](QComboBox *b) { b->setCurrentIndex(int(style->alignment)); });
            quietly(CheckWordWrap, [&](QCheckBox *x) { x->setChecked(style->wordWrap); });
            quietly(CheckAutoSize, [&](QCheckBox *x) { x->setChecked(style->autoSize); });
            quietly(CheckTransparent, [&](QCheckBox *x) { x->setChecked(!style->background.isValid()); });
            showColor(ButtonBackground, style->background);

            if (!ComboFont->lineEdit()->hasFocus())
                quietly(ComboFont, [&](QComboBox *b) { b->setCurrentText(style->font.family); });
            quietly(SpinFontSize, [&](QDoubleSpinBox *s) { s->setValue(style->font.pointSize); });
            quietly(CheckBold, [&](QCheckBox *x) { x->setChecked(style->font.bold); });
            quietly(CheckItalic, [&](QCheckBox *x) { x->setChecked(style->font.italic); });
            quietly(CheckUnderline, [&](QCheckBox *x) { x->setChecked(style->font.underline); });
            showColor(ButtonFontColor, style->font.color);
            quietly(ComboCharset, [&](QComboBox *b) {
                int index = b->findData(style->font.charset);
                if (index < 0) {
                    b->addItem(QString::number(style->font.charset), style->font.charset);
                    index = b->count() - 1;
                }
                b->setCurrentIndex(index);
            });
        }

        const auto *rect = std::get_if<templates::Rectangle>(&c->content);
        const auto *line = std::get_if<templates::Line>(&c->content);
        m_penBox->setVisible(rect || line);
        if (rect || line) {
            const templates::Pen &pen = rect ? rect->pen : line->pen;
            quietly(SpinPenWidth, [&](QDoubleSpinBox *s) { s->setValue(pen.width); });
            showColor(ButtonPenColor, pen.color);
            auto *form = static_cast<QFormLayout *>(m_penBox->layout());
            form->setRowVisible(m_fillLabel, rect);
            form->setRowVisible(m_directionLabel, line);
            if (rect) {
                showColor(ButtonFill, rect->fill);
                quietly(CheckNoFill, [&](QCheckBox *x) { x->setChecked(!rect->fill.isValid()); });
            }
            if (line)
                quietly(ComboDirection, [&](QComboBox *b) { b->setCurrentIndex(int(line->direction)); });
        }

        const auto *image = std::get_if<templates::Image>(&c->content);
        m_imageBox->setVisible(image);
        if (image)
            quietly(CheckKeepAspect, [&](QCheckBox *x) { x->setChecked(image->keepAspect); });

        quietly(SpinLeft, [&](QDoubleSpinBox *s) { s->setValue(c->box.left); });
        quietly(SpinTop, [&](QDoubleSpinBox *s) { s->setValue(c->box.top); });
        quietly(SpinWidth, [&](QDoubleSpinBox *s) { s->setValue(c->box.width); });
        quietly(SpinHeight, [&](QDoubleSpinBox *s) { s->setValue(c->box.height); });
    }
    m_refreshing = false;
}

// ---- contract ----

TemplateContractPanel::TemplateContractPanel(templates::TemplateEditModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TemplateContractPanel"));
    auto *column = new QVBoxLayout(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    column->addWidget(Summary);

    auto *warningsTitle = new QLabel(QStringLiteral("Avisos"), this);
    QFont bold = warningsTitle->font();
    bold.setBold(true);
    warningsTitle->setFont(bold);
    column->addWidget(warningsTitle);
    Warnings = new QListWidget(this);
    Warnings->setObjectName(QStringLiteral("Warnings"));
    Warnings->setWordWrap(true);
    Warnings->setTextElideMode(Qt::ElideNone);
    Warnings->setResizeMode(QListView::Adjust);
    Warnings->setMaximumHeight(170);
    column->addWidget(Warnings);

    auto *namesTitle = new QLabel(QStringLiteral("Nombres que llena el programa"), this);
    namesTitle->setFont(bold);
    column->addWidget(namesTitle);
    Names = new QTreeWidget(this);
    Names->setObjectName(QStringLiteral("Names"));
    Names->setColumnCount(3);
    Names->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("En esta boleta")});
    Names->setRootIsDecorated(true);
    Names->setUniformRowHeights(true);
    Names->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Names->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    column->addWidget(Names, 1);

    connect(Warnings, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QVariant band = item->data(Qt::UserRole);
        if (band.isValid())
            m_model.select(templates::ComponentRef{band.toInt(), item->data(Qt::UserRole + 1).toInt()});
    });
    connect(Names, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString name = item->data(0, Qt::UserRole).toString();
        if (!name.isEmpty())
            m_model.selectName(name);
    });
    connect(&m_model, &templates::TemplateEditModel::templateChanged, this, &TemplateContractPanel::refresh);
    refresh();
}

void TemplateContractPanel::refresh()
{
    if (m_revision == m_model.revision())
        return;
    m_revision = m_model.revision();
    const templates::SlipTemplate &t = m_model.slipTemplate();
    const std::vector<templates::ContractWarning> &warnings = m_model.contractWarnings();

    Warnings->clear();
    for (const templates::ContractWarning &w : warnings) {
        const bool note = w.severity == templates::ContractWarning::Severity::Note;
        auto *item = new QListWidgetItem(
            style()->standardIcon(note ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning), w.text,
            Warnings);
        item->setData(Qt::UserRole, w.ref.band);
        item->setData(Qt::UserRole + 1, w.ref.index);
    }
    if (warnings.empty()) {
        auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                         QStringLiteral("Sin avisos: el programa llena todos los nombres de su lista "
                                                        "que lleva esta boleta."),
                                         Warnings);
        item->setFlags(Qt::ItemIsEnabled);
    }

    Names->clear();
    int carried = 0;
    QTreeWidgetItem *group = nullptr;
    std::optional<templates::ContractGroup> groupKind;
    QFont bold = Names->font();
    bold.setBold(true);
    for (const templates::ContractUse &use : templates::contractUse(t)) {
        if (!groupKind || *groupKind != use.entry->group) {
            // Groups may come back later in the filling's order (the
            // column detail's copy comes after the ROELA code).
            group = nullptr;
            for (int i = 0; i < Names->topLevelItemCount(); ++i)
                if (Names->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt() == int(use.entry->group))
                    group = Names->topLevelItem(i);
            if (!group) {
                group = new QTreeWidgetItem(Names, {templates::contractGroupTitle(use.entry->group)});
                group->setData(0, Qt::UserRole + 1, int(use.entry->group));
                group->setFirstColumnSpanned(true);
                group->setExpanded(true);
            }
            groupKind = use.entry->group;
        }
        // Short in the column, the whole reason in the tip.
        QString state;
        if (!use.ref)
            state = QStringLiteral("no");
        else if (!use.filled)
            state = QStringLiteral("sí, no se llena");
        else if (!use.note.isEmpty())
            state = use.entry->barcode ? QStringLiteral("sí, queda vacío") : QStringLiteral("sí, muestra cero");
        else
            state = QStringLiteral("sí");
        auto *item = new QTreeWidgetItem(group, {use.entry->name, templates::contractKindName(use.entry->kind), state});
        const QString where = use.ref ? QStringLiteral("Está en la boleta") : QStringLiteral("No está en la boleta");
        item->setToolTip(2, use.note.isEmpty() ? where + u'.' : where + QStringLiteral(", pero ") + use.note + u'.');
        item->setToolTip(0, item->toolTip(2));
        if (use.ref) {
            ++carried;
            item->setData(0, Qt::UserRole, use.entry->name);
            item->setFont(0, bold);
            item->setIcon(0,
                          style()->standardIcon(use.filled && use.note.isEmpty() ? QStyle::SP_DialogApplyButton
                                                                                 : QStyle::SP_MessageBoxWarning));
        }
    }
    for (int i = 0; i < Names->topLevelItemCount(); ++i)
        Names->topLevelItem(i)->setFirstColumnSpanned(true);
    Names->expandAll();

    const int total = int(templates::slipContract().size());
    QString summary =
        QStringLiteral("Esta boleta lleva %1 de los %2 nombres que llena el programa.").arg(carried).arg(total);
    if (!warnings.empty())
        summary += warnings.size() == 1 ? QStringLiteral(" Hay 1 aviso.")
                                        : QStringLiteral(" Hay %1 avisos.").arg(warnings.size());
    Summary->setText(summary);
    emit warningCountChanged(int(warnings.size()));
}

} // namespace irvalta::app
