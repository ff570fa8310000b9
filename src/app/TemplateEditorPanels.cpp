/*
 * Builds two side panels of the slip template editor, both driven by the shared TemplateEditModel.
 * The property panel stacks a placeholder page, a component page inside a scroll area, and a band
 * page, and refresh picks the page from the model's selection and current band. Each field edit
 * copies the selected component, changes one value through a lambda, and sends the copy to
 * replaceSelected with a description and an optional merge key. showOutcome shows a refusal in red
 * and refreshes the fields back to the model's values. While refresh writes the fields,
 * m_refreshing and QSignalBlocker stop those writes from coming back as edits. The contract panel
 * rebuilds its warning list and its grouped tree of names whenever the model revision changes, and
 * a click on either one selects in the model.
 */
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

// The dynamic property under which showColor stores each colour button's current colour.
// chooseColorFor reads it back as the dialog's starting colour.
const char *const kColorProperty = "color";

// Raises only the first character; an empty string comes back unchanged.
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

// An unnamed component is described by its kind name. This is used in the edit descriptions passed
// to the model.
QString who(const Component &c)
{
    return c.name.isEmpty() ? templates::componentKindName(c.kind()) : c.name;
}

// Keyboard tracking is off, so valueChanged fires once when typing is confirmed rather than on
// each keystroke, and each typed number becomes one edit. The 0 minimum means negative lengths
// cannot be entered.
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

// The placeholder text is replaced by showColor once a colour is shown.
QToolButton *colorButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(QStringLiteral("Elegir…"));
    return button;
}

// The colour is kept on the button for chooseColorFor. An invalid colour means none: a white
// swatch crossed by a diagonal, labelled Ninguno. A valid colour is labelled with its upper-case
// hex name.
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
    // With the 1-pixel pen, a 15 x 15 rectangle outlines the whole 16 x 16 pixmap.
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
    // The blocker restores the widget's signals when it goes out of scope, even if set throws.
    const QSignalBlocker block(widget);
    set(widget);
}

// Turns a name's match against the program's list into a hint sentence. Unrelated names give an
// empty hint, which callers use to hide the label.
QString nameHint(const QString &name)
{
    const templates::NameMatchResult m = templates::matchContractName(name);
    switch (m.match) {
    case templates::NameMatch::Exact: {
        const templates::ContractName *entry = templates::contractName(name);
        return QStringLiteral("El programa llena este nombre (%1).").arg(templates::contractGroupTitle(entry->group));
    }
    case templates::NameMatch::LetterCase:
        // Only the first candidate is suggested for a letter-case or blanks mismatch.
        return QStringLiteral("El programa llena este nombre; lo escribe %1.").arg(quoted(m.contractNames.first()));
    case templates::NameMatch::Blanks:
        return QStringLiteral("¿Quiso decir %1? Los nombres no llevan espacios.").arg(quoted(m.contractNames.first()));
    // A likely typo lists every candidate joined by " o ", and quotes the typed name without its
    // surrounding blanks.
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

// The chooser callbacks may be empty; both choose functions then do nothing. The placeholder is
// added first, so it is page 0 of the stack.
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

    // Pages and widgets are built before any connect, so every connect finds its widget.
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
    // Fills the fields from the model's current state before the panel is first shown.
    refresh();
}

void TemplatePropertyPanel::buildComponentPage()
{
    // setWidget moves m_component into the scroll area's viewport, which is why refresh reaches
    // the scroll area through two parentWidget calls.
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
    m_title = new QLabel(m_component);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setFont(boldFont(m_title));
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    // Hidden until showOutcome reports a refused edit.
    m_errorText = new QLabel(m_component);
    m_errorText->setObjectName(QStringLiteral("ErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_errorText->hide();
    column->addWidget(m_errorText);
}

void TemplatePropertyPanel::buildGeneral(QVBoxLayout *column)
{
    auto *general = new QGroupBox(QStringLiteral("General"), m_component);
    auto *generalForm = new QFormLayout(general);
    m_nameField = new QLineEdit(general);
    m_nameField->setObjectName(QStringLiteral("EditName"));
    generalForm->addRow(QStringLiteral("Nombre:"), m_nameField);
    m_nameHint = new QLabel(general);
    m_nameHint->setObjectName(QStringLiteral("NameHint"));
    m_nameHint->setWordWrap(true);
    m_nameHint->setStyleSheet(QStringLiteral("color: #555555;"));
    generalForm->addRow(m_nameHint);
    column->addWidget(general);
}

void TemplatePropertyPanel::buildText(QVBoxLayout *column)
{
    m_textBox = new QGroupBox(QStringLiteral("Contenido"), m_component);
    auto *textForm = new QFormLayout(m_textBox);
    m_textLabel = new QLabel(QStringLiteral("Texto:"), m_textBox);
    m_textField = new QPlainTextEdit(m_textBox);
    m_textField->setObjectName(QStringLiteral("EditText"));
    m_textField->setTabChangesFocus(true);
    // Sized to four text lines plus 12 pixels of frame and padding.
    m_textField->setFixedHeight(m_textField->fontMetrics().lineSpacing() * 4 + 12);
    textForm->addRow(m_textLabel, m_textField);
    m_fieldLabel = new QLabel(QStringLiteral("Campo:"), m_textBox);
    m_dataField = new QLineEdit(m_textBox);
    m_dataField->setObjectName(QStringLiteral("EditField"));
    textForm->addRow(m_fieldLabel, m_dataField);
    m_maskLabel = new QLabel(QStringLiteral("Máscara:"), m_textBox);
    // Index 0 means no mask, and index i stands for pictureMasks()[i - 1]. The handler and refresh
    // both keep this offset of one.
    m_maskList = combo(m_textBox, QStringLiteral("ComboMask"),
                       QStringList{QStringLiteral("(ninguna)")} + templates::pictureMasks());
    textForm->addRow(m_maskLabel, m_maskList);
    // The item order must match the Alignment values 0 to 2, because the index is cast to
    // Alignment and back to an int.
    m_alignmentList = combo(m_textBox, QStringLiteral("ComboAlignment"),
                            {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    textForm->addRow(QStringLiteral("Alineación:"), m_alignmentList);
    m_wordWrapBox = checkBox(m_textBox, QStringLiteral("CheckWordWrap"), QStringLiteral("Ajuste de línea"));
    m_autoSizeBox = checkBox(m_textBox, QStringLiteral("CheckAutoSize"), QStringLiteral("Tamaño automático"));
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_wordWrapBox);
    flags->addWidget(m_autoSizeBox);
    flags->addStretch();
    textForm->addRow(flags);
    m_backgroundButton = colorButton(m_textBox, QStringLiteral("ButtonBackground"));
    m_transparentBox = checkBox(m_textBox, QStringLiteral("CheckTransparent"), QStringLiteral("Transparente"));
    auto *background = new QHBoxLayout;
    background->addWidget(m_backgroundButton);
    background->addWidget(m_transparentBox);
    background->addStretch();
    textForm->addRow(QStringLiteral("Fondo:"), background);
    column->addWidget(m_textBox);
}

void TemplatePropertyPanel::buildFont(QVBoxLayout *column)
{
    m_fontBox = new QGroupBox(QStringLiteral("Fuente"), m_component);
    auto *fontForm = new QFormLayout(m_fontBox);
    m_fontList = new QComboBox(m_fontBox);
    m_fontList->setObjectName(QStringLiteral("ComboFont"));
    m_fontList->setEditable(true);
    // A typed family is not added to the list; it is applied through the line edit's
    // editingFinished.
    m_fontList->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    // These two families are always offered, even when not installed, so templates that name them
    // can still show and keep them.
    for (const QString &wanted : {QStringLiteral("Arial"), QStringLiteral("I25HRd")})
        if (!families.contains(wanted, Qt::CaseInsensitive))
            families.append(wanted);
    families.sort(Qt::CaseInsensitive);
    m_fontList->addItems(families);
    fontForm->addRow(QStringLiteral("Nombre:"), m_fontList);
    m_fontSizeSpin = new QDoubleSpinBox(m_fontBox);
    m_fontSizeSpin->setObjectName(QStringLiteral("SpinFontSize"));
    // Font sizes run from 1 to 400 points in half-point steps, with one decimal.
    m_fontSizeSpin->setRange(1, 400);
    m_fontSizeSpin->setDecimals(1);
    m_fontSizeSpin->setSingleStep(0.5);
    m_fontSizeSpin->setSuffix(QStringLiteral(" pt"));
    m_fontSizeSpin->setKeyboardTracking(false);
    fontForm->addRow(QStringLiteral("Tamaño:"), m_fontSizeSpin);
    m_boldBox = checkBox(m_fontBox, QStringLiteral("CheckBold"), QStringLiteral("Negrita"));
    m_italicBox = checkBox(m_fontBox, QStringLiteral("CheckItalic"), QStringLiteral("Cursiva"));
    m_underlineBox = checkBox(m_fontBox, QStringLiteral("CheckUnderline"), QStringLiteral("Subrayada"));
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_boldBox);
    styles->addWidget(m_italicBox);
    styles->addWidget(m_underlineBox);
    styles->addStretch();
    fontForm->addRow(QStringLiteral("Estilo:"), styles);
    m_fontColorButton = colorButton(m_fontBox, QStringLiteral("ButtonFontColor"));
    fontForm->addRow(QStringLiteral("Color:"), m_fontColorButton);
    m_charsetList = new QComboBox(m_fontBox);
    m_charsetList->setObjectName(QStringLiteral("ComboCharset"));
    // Items carry the charset number as data, and the handler reads the data rather than the
    // index. refresh appends items for values not listed here.
    m_charsetList->addItem(QStringLiteral("0 - ANSI"), 0);
    m_charsetList->addItem(QStringLiteral("1 - Predeterminado"), 1);
    m_charsetList->addItem(QStringLiteral("2 - Símbolo (códigos de barras)"), 2);
    fontForm->addRow(QStringLiteral("Juego de caracteres:"), m_charsetList);
    column->addWidget(m_fontBox);
}

void TemplatePropertyPanel::buildPen(QVBoxLayout *column)
{
    m_penBox = new QGroupBox(QStringLiteral("Trazo"), m_component);
    auto *penForm = new QFormLayout(m_penBox);
    // Pen width is limited to 0 to 20 mm.
    m_penWidthSpin = lengthSpin(m_penBox, QStringLiteral("SpinPenWidth"), 20);
    penForm->addRow(QStringLiteral("Grosor:"), m_penWidthSpin);
    m_penColorButton = colorButton(m_penBox, QStringLiteral("ButtonPenColor"));
    penForm->addRow(QStringLiteral("Color:"), m_penColorButton);
    m_fillLabel = new QLabel(QStringLiteral("Relleno:"), m_penBox);
    m_fillButton = colorButton(m_penBox, QStringLiteral("ButtonFill"));
    m_noFillBox = checkBox(m_penBox, QStringLiteral("CheckNoFill"), QStringLiteral("Sin relleno"));
    auto *fill = new QHBoxLayout;
    fill->addWidget(m_fillButton);
    fill->addWidget(m_noFillBox);
    fill->addStretch();
    penForm->addRow(m_fillLabel, fill);
    m_directionLabel = new QLabel(QStringLiteral("Dirección:"), m_penBox);
    // The item order must match the LineDirection values 0 to 3, for the same casts as the
    // alignment list.
    m_directionList = combo(m_penBox, QStringLiteral("ComboDirection"),
                            {QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
                             QStringLiteral("Diagonal hacia abajo"), QStringLiteral("Diagonal hacia arriba")});
    penForm->addRow(m_directionLabel, m_directionList);
    column->addWidget(m_penBox);
}

void TemplatePropertyPanel::buildImage(QVBoxLayout *column)
{
    m_imageBox = new QGroupBox(QStringLiteral("Imagen"), m_component);
    auto *imageForm = new QVBoxLayout(m_imageBox);
    m_imageButton = new QToolButton(m_imageBox);
    m_imageButton->setObjectName(QStringLiteral("ButtonImage"));
    m_imageButton->setText(QStringLiteral("Cambiar imagen…"));
    imageForm->addWidget(m_imageButton);
    m_keepAspectBox = checkBox(m_imageBox, QStringLiteral("CheckKeepAspect"), QStringLiteral("Mantener proporciones"));
    imageForm->addWidget(m_keepAspectBox);
    column->addWidget(m_imageBox);
}

void TemplatePropertyPanel::buildPosition(QVBoxLayout *column)
{
    auto *boxGroup = new QGroupBox(QStringLiteral("Posición y tamaño"), m_component);
    auto *boxForm = new QFormLayout(boxGroup);
    // Position and size range from 0 to 2000 mm.
    m_leftSpin = lengthSpin(boxGroup, QStringLiteral("SpinLeft"), 2000);
    m_topSpin = lengthSpin(boxGroup, QStringLiteral("SpinTop"), 2000);
    m_widthSpin = lengthSpin(boxGroup, QStringLiteral("SpinWidth"), 2000);
    m_heightSpin = lengthSpin(boxGroup, QStringLiteral("SpinHeight"), 2000);
    boxForm->addRow(QStringLiteral("Izquierda:"), m_leftSpin);
    boxForm->addRow(QStringLiteral("Arriba:"), m_topSpin);
    boxForm->addRow(QStringLiteral("Ancho:"), m_widthSpin);
    boxForm->addRow(QStringLiteral("Alto:"), m_heightSpin);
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
    m_bandHeightSpin = lengthSpin(bandGroup, QStringLiteral("SpinBandHeight"), 2000);
    bandForm->addRow(QStringLiteral("Alto:"), m_bandHeightSpin);
    m_bandBackgroundButton = colorButton(bandGroup, QStringLiteral("ButtonBandBackground"));
    m_bandTransparentBox = checkBox(bandGroup, QStringLiteral("CheckBandTransparent"), QStringLiteral("Transparente"));
    auto *bandBackground = new QHBoxLayout;
    bandBackground->addWidget(m_bandBackgroundButton);
    bandBackground->addWidget(m_bandTransparentBox);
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
    // The name is applied only once editing finishes. Each keystroke just updates the hint below
    // the field.
    connect(m_nameField, &QLineEdit::editingFinished, this, &TemplatePropertyPanel::applyName);
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_nameHint->setText(nameHint(text));
        m_nameHint->setVisible(!m_nameHint->text().isEmpty());
    });
}

void TemplatePropertyPanel::connectText()
{
    // Every keystroke is sent to the model as its own edit, always with the same merge key "text".
    connect(m_textField, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        const QString text = m_textField->toPlainText();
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
    connect(m_dataField, &QLineEdit::editingFinished, this, [this] {
        // Surrounding blanks are dropped before the field name is stored.
        const QString field = m_dataField->text().trimmed();
        change(QStringLiteral("Cambiar el campo de "), [&](Component &c) {
            if (auto *f = std::get_if<templates::DataField>(&c.content))
                f->field = field;
        });
    });
    connect(m_maskList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 or -1 clears the mask. Other indexes step back by one into pictureMasks.
        const QString mask = index <= 0 ? QString() : templates::pictureMasks().value(index - 1);
        change(QStringLiteral("Cambiar la máscara de "), [&](Component &c) {
            if (auto *f = std::get_if<templates::DataField>(&c.content))
                f->mask = mask;
        });
    });
    connect(m_alignmentList, &QComboBox::currentIndexChanged, this, [this](int index) {
        changeStyle(QStringLiteral("Cambiar la alineación de "),
                    [&](TextStyle &s) { s.alignment = templates::Alignment(std::clamp(index, 0, 2)); });
    });
    connect(m_wordWrapBox, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el ajuste de línea de "), [&](TextStyle &s) { s.wordWrap = on; });
    });
    connect(m_autoSizeBox, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el tamaño automático de "), [&](TextStyle &s) { s.autoSize = on; });
    });
    connect(m_transparentBox, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el fondo de "),
                    [&](TextStyle &s) { s.background = on ? QColor() : QColor(Qt::white); });
    });
}

void TemplatePropertyPanel::connectFont()
{
    // Shared by picking a family from the list and by finishing typed text; the typed name is
    // trimmed first.
    const auto applyFamily = [this] {
        const QString family = m_fontList->currentText().trimmed();
        changeStyle(QStringLiteral("Cambiar la fuente de "), [&](TextStyle &s) { s.font.family = family; });
    };
    connect(m_fontList, &QComboBox::activated, this, applyFamily);
    connect(m_fontList->lineEdit(), &QLineEdit::editingFinished, this, applyFamily);
    connect(m_fontSizeSpin, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeStyle(
            QStringLiteral("Cambiar el tamaño de letra de "), [&](TextStyle &s) { s.font.pointSize = size; },
            QStringLiteral("fontSize"));
    });
    connect(m_boldBox, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar la negrita de "), [&](TextStyle &s) { s.font.bold = on; });
    });
    connect(m_italicBox, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar la cursiva de "), [&](TextStyle &s) { s.font.italic = on; });
    });
    connect(m_underlineBox, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle(QStringLiteral("Cambiar el subrayado de "), [&](TextStyle &s) { s.font.underline = on; });
    });
    connect(m_charsetList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The charset is read from the item's data, so items appended by refresh work too.
        const int charset = m_charsetList->itemData(index).toInt();
        changeStyle(QStringLiteral("Cambiar el juego de caracteres de "),
                    [&](TextStyle &s) { s.font.charset = charset; });
    });
}

void TemplatePropertyPanel::connectColors()
{
    // One handler serves all five colour buttons; chooseColorFor tells them apart by pointer.
    for (QToolButton *button :
         {m_fontColorButton, m_backgroundButton, m_penColorButton, m_fillButton, m_bandBackgroundButton})
        connect(button, &QToolButton::clicked, this, [this, button] { chooseColorFor(button); });
}

void TemplatePropertyPanel::connectPen()
{
    connect(m_penWidthSpin, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        change(
            QStringLiteral("Cambiar el trazo de "),
            [&](Component &c) {
                // Only rectangles and lines have a pen. For other kinds the copy is unchanged but
                // is still sent to the model.
                if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                    r->pen.width = width;
                else if (auto *l = std::get_if<templates::Line>(&c.content))
                    l->pen.width = width;
            },
            QStringLiteral("penWidth"));
    });
    connect(m_noFillBox, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("Cambiar el relleno de "), [&](Component &c) {
            if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                r->fill = on ? QColor() : QColor(Qt::white);
        });
    });
    connect(m_directionList, &QComboBox::currentIndexChanged, this, [this](int index) {
        change(QStringLiteral("Cambiar la dirección de "), [&](Component &c) {
            if (auto *l = std::get_if<templates::Line>(&c.content))
                l->direction = templates::LineDirection(std::clamp(index, 0, 3));
        });
    });
}

void TemplatePropertyPanel::connectImage()
{
    connect(m_imageButton, &QToolButton::clicked, this, [this] {
        // An empty byte array from the chooser means it was cancelled, and nothing is sent.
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
    connect(m_keepAspectBox, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("Cambiar las proporciones de "), [&](Component &c) {
            if (auto *i = std::get_if<templates::Image>(&c.content))
                i->keepAspect = on;
        });
    });
}

void TemplatePropertyPanel::connectPosition()
{
    // Any of the four spins sends the whole box, built from all four values.
    for (QDoubleSpinBox *spin : {m_leftSpin, m_topSpin, m_widthSpin, m_heightSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TemplatePropertyPanel::applyBox);
}

void TemplatePropertyPanel::connectBand()
{
    // Band edits go straight to the model for the current band. Every height change carries the
    // merge key "bandHeight".
    connect(m_bandHeightSpin, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        if (m_refreshing)
            return;
        showOutcome(m_model.setBandHeight(m_model.currentBand(), height, QStringLiteral("bandHeight")));
    });
    connect(m_bandTransparentBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            showOutcome(m_model.setBandBackground(m_model.currentBand(), on ? QColor() : QColor(Qt::white)));
    });
}

QString TemplatePropertyPanel::shownError() const
{
    // Empty while the error label is hidden, even if it still holds an older text.
    return m_errorText->isHidden() ? QString() : m_errorText->text();
}

void TemplatePropertyPanel::showOutcome(const Status &edit)
{
    // Success clears and hides the label. A refusal shows the model's reason after a fixed prefix,
    // ending with a period.
    m_errorText->setText(edit ? QString() : QStringLiteral("No se aplicó el cambio: ") + edit.error() + u'.');
    m_errorText->setHidden(edit.ok());
    // After a refusal the widgets still show the refused value, so refresh puts the model's values
    // back.
    if (!edit)
        refresh(); // back to the model's values
}

// Focuses and selects the field that holds the component's text: the field name for data fields,
// the text box for labels and memos, and nothing for other kinds.
void TemplatePropertyPanel::editText()
{
    const Component *c = m_model.selectedComponent();
    if (!c)
        return;
    if (c->kind() == ComponentKind::DataField) {
        m_dataField->setFocus();
        m_dataField->selectAll();
    } else if (c->kind() == ComponentKind::Label || c->kind() == ComponentKind::Memo) {
        m_textField->setFocus();
        m_textField->selectAll();
    }
}

void TemplatePropertyPanel::change(const QString &what, const std::function<void(Component &)> &edit,
                                   const QString &mergeKey)
{
    // Writes made by refresh must not turn into edits.
    if (m_refreshing)
        return;
    const Component *c = m_model.selectedComponent();
    if (!c)
        return;
    // The model's component is never changed in place; a copy is edited and the model decides
    // whether to accept it.
    Component changed = *c;
    edit(changed);
    // The description names the component as it was before this edit.
    showOutcome(m_model.replaceSelected(changed, what + who(*c), mergeKey));
}

void TemplatePropertyPanel::changeStyle(const QString &what, const std::function<void(TextStyle &)> &edit,
                                        const QString &mergeKey)
{
    // Components without a text style pass through unchanged, but the copy is still sent to the
    // model.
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
    const QString name = m_nameField->text();
    // editingFinished also fires on a plain focus change, so an unchanged name sends nothing.
    if (name == m_model.selectedComponent()->name)
        return;
    showOutcome(m_model.renameSelected(name));
    // Read after showOutcome, which on a refusal has already put the model's name back into the
    // field, so the hint matches the name actually stored.
    m_nameHint->setText(nameHint(m_nameField->text()));
    m_nameHint->setVisible(!m_nameHint->text().isEmpty());
}

void TemplatePropertyPanel::applyBox()
{
    if (m_refreshing || !m_model.selectedComponent())
        return;
    const templates::Box box{m_leftSpin->value(), m_topSpin->value(), m_widthSpin->value(), m_heightSpin->value()};
    const templates::Box &now = m_model.selectedComponent()->box;
    // A change of left or top counts as a move, even if the size changed too. Changing only the
    // width is described as a resize and carries the "panelSize" merge key.
    const bool moves = box.left != now.left || box.top != now.top;
    const QString what = (moves ? QStringLiteral("Mover ") : QStringLiteral("Cambiar tamaño de "))
        + who(*m_model.selectedComponent());
    showOutcome(m_model.setSelectedBox(box, what, moves ? QStringLiteral("panelMove") : QStringLiteral("panelSize")));
}

void TemplatePropertyPanel::chooseColorFor(QToolButton *button)
{
    if (!m_chooseColor)
        return;
    // The dialog starts from the colour stored by showColor. A missing or invalid result means
    // cancel.
    const std::optional<QColor> chosen = m_chooseColor(button->property(kColorProperty).value<QColor>());
    if (!chosen || !chosen->isValid())
        return;
    const QColor color = *chosen;
    if (button == m_fontColorButton)
        changeStyle(QStringLiteral("Cambiar el color de "), [&](TextStyle &s) { s.font.color = color; });
    else if (button == m_backgroundButton)
        changeStyle(QStringLiteral("Cambiar el fondo de "), [&](TextStyle &s) { s.background = color; });
    else if (button == m_penColorButton)
        change(QStringLiteral("Cambiar el color del trazo de "), [&](Component &c) {
            if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                r->pen.color = color;
            else if (auto *l = std::get_if<templates::Line>(&c.content))
                l->pen.color = color;
        });
    else if (button == m_bandBackgroundButton)
        showOutcome(m_model.setBandBackground(m_model.currentBand(), color));
    else if (button == m_fillButton)
        change(QStringLiteral("Cambiar el relleno de "), [&](Component &c) {
            if (auto *r = std::get_if<templates::Rectangle>(&c.content))
                r->fill = color;
        });
}

void TemplatePropertyPanel::refresh()
{
    // Kept true for the whole refresh, so any handler still reached by a widget write returns
    // early.
    m_refreshing = true;
    const Component *c = m_model.selectedComponent();
    const int band = m_model.currentBand();
    // There are three pages. Nothing chosen shows the placeholder; a band without a component
    // shows the band page; a selected component shows the component page.
    if (!c && band < 0) {
        m_pages->setCurrentWidget(m_nothing);
    } else if (!c) {
        m_pages->setCurrentWidget(m_band);
        // currentBand is used directly as an index into bands.
        const templates::Band &b = m_model.slipTemplate().bands[band];
        m_bandTitle->setText(QStringLiteral("Banda %1 (%2)").arg(band + 1).arg(templates::bandKindName(b.kind)));
        quietly(m_bandHeightSpin, [&](QDoubleSpinBox *s) { s->setValue(b.height); });
        quietly(m_bandTransparentBox, [&](QCheckBox *x) { x->setChecked(!b.background.isValid()); });
        showColor(m_bandBackgroundButton, b.background);
    } else {
        // m_component's parent is the viewport, and the viewport's parent is the scroll area that
        // was added to the stack.
        m_pages->setCurrentWidget(m_component->parentWidget()->parentWidget());
        const templates::ComponentRef ref = *m_model.selection();
        m_title->setText(QStringLiteral("%1 %2 - banda %3 (%4)")
                             .arg(capitalised(templates::componentKindName(c->kind())),
                                  c->name.isEmpty() ? QStringLiteral("sin nombre") : quoted(c->name))
                             .arg(ref.band + 1)
                             .arg(templates::bandKindName(m_model.slipTemplate().bands[ref.band].kind)));
        // Skipped only when the field has focus and already shows the stored name, so the cursor
        // and selection stay put while the user is in it.
        if (!m_nameField->hasFocus() || m_nameField->text() != c->name)
            quietly(m_nameField, [&](QLineEdit *e) { e->setText(c->name); });
        m_nameHint->setText(nameHint(c->name));
        m_nameHint->setVisible(!m_nameHint->text().isEmpty());

        const TextStyle *style = c->textStyle();
        // The text and font groups appear only for components that have a text style.
        m_textBox->setVisible(style);
        m_fontBox->setVisible(style);
        if (style) {
            const auto *label = std::get_if<templates::Label>(&c->content);
            const auto *memo = std::get_if<templates::Memo>(&c->content);
            const auto *field = std::get_if<templates::DataField>(&c->content);
            auto *form = static_cast<QFormLayout *>(m_textBox->layout());
            // Data fields show the field and mask rows in place of the free text row.
            form->setRowVisible(m_textField, !field);
            form->setRowVisible(m_dataField, field);
            form->setRowVisible(m_maskList, field);
            m_textLabel->setText(memo ? QStringLiteral("Líneas:") : QStringLiteral("Texto:"));
            const QString text = label ? label->caption : memo ? memo->lines.join(u'\n') : QString();
            // Only written when it differs, because each keystroke comes back here through the
            // model and rewriting would move the cursor.
            if (m_textField->toPlainText() != text)
                quietly(m_textField, [&](QPlainTextEdit *e) { e->setPlainText(text); });
            if (field) {
                quietly(m_dataField, [&](QLineEdit *e) { e->setText(field->field); });
                quietly(m_maskList, [&](QComboBox *b) {
                    // An unknown mask gives indexOf -1, and adding 1 selects "(ninguna)".
                    b->setCurrentIndex(int(templates::pictureMasks().indexOf(field->mask)) + 1);
                });
            }
            quietly(m_alignmentList, [&](QComboBox *b) { b->setCurrentIndex(int(style->alignment)); });
            quietly(m_wordWrapBox, [&](QCheckBox *x) { x->setChecked(style->wordWrap); });
            quietly(m_autoSizeBox, [&](QCheckBox *x) { x->setChecked(style->autoSize); });
            quietly(m_transparentBox, [&](QCheckBox *x) { x->setChecked(!style->background.isValid()); });
            showColor(m_backgroundButton, style->background);

            // The family is not overwritten while its text is being edited.
            if (!m_fontList->lineEdit()->hasFocus())
                quietly(m_fontList, [&](QComboBox *b) { b->setCurrentText(style->font.family); });
            quietly(m_fontSizeSpin, [&](QDoubleSpinBox *s) { s->setValue(style->font.pointSize); });
            quietly(m_boldBox, [&](QCheckBox *x) { x->setChecked(style->font.bold); });
            quietly(m_italicBox, [&](QCheckBox *x) { x->setChecked(style->font.italic); });
            quietly(m_underlineBox, [&](QCheckBox *x) { x->setChecked(style->font.underline); });
            showColor(m_fontColorButton, style->font.color);
            quietly(m_charsetList, [&](QComboBox *b) {
                // An unknown charset is appended as a plain number, and it stays in the list for
                // later refreshes.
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
        // The pen group is for rectangles and lines. The fill row shows only for rectangles, and
        // the direction row only for lines.
        m_penBox->setVisible(rect || line);
        if (rect || line) {
            const templates::Pen &pen = rect ? rect->pen : line->pen;
            quietly(m_penWidthSpin, [&](QDoubleSpinBox *s) { s->setValue(pen.width); });
            showColor(m_penColorButton, pen.color);
            auto *form = static_cast<QFormLayout *>(m_penBox->layout());
            form->setRowVisible(m_fillLabel, rect);
            form->setRowVisible(m_directionLabel, line);
            if (rect) {
                showColor(m_fillButton, rect->fill);
                quietly(m_noFillBox, [&](QCheckBox *x) { x->setChecked(!rect->fill.isValid()); });
            }
            if (line)
                quietly(m_directionList, [&](QComboBox *b) { b->setCurrentIndex(int(line->direction)); });
        }

        // The image group shows only for images. The picture itself has no field; it is changed
        // through the button.
        const auto *image = std::get_if<templates::Image>(&c->content);
        m_imageBox->setVisible(image);
        if (image)
            quietly(m_keepAspectBox, [&](QCheckBox *x) { x->setChecked(image->keepAspect); });

        // The position spins are filled for every kind of component.
        quietly(m_leftSpin, [&](QDoubleSpinBox *s) { s->setValue(c->box.left); });
        quietly(m_topSpin, [&](QDoubleSpinBox *s) { s->setValue(c->box.top); });
        quietly(m_widthSpin, [&](QDoubleSpinBox *s) { s->setValue(c->box.width); });
        quietly(m_heightSpin, [&](QDoubleSpinBox *s) { s->setValue(c->box.height); });
    }
    // Only from here do field changes count as edits again.
    m_refreshing = false;
}

// ---- contract ----

TemplateContractPanel::TemplateContractPanel(templates::TemplateEditModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // Three stacked parts: a summary sentence, the warning list, and the tree of contract names,
    // which takes all spare height.
    setObjectName(QStringLiteral("TemplateContractPanel"));
    auto *column = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);

    auto *warningsTitle = new QLabel(QStringLiteral("Avisos"), this);
    QFont bold = warningsTitle->font();
    bold.setBold(true);
    warningsTitle->setFont(bold);
    column->addWidget(warningsTitle);
    m_warnings = new QListWidget(this);
    m_warnings->setObjectName(QStringLiteral("Warnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setTextElideMode(Qt::ElideNone);
    m_warnings->setResizeMode(QListView::Adjust);
    // The warning list is capped at 170 pixels, so the names tree keeps most of the height.
    m_warnings->setMaximumHeight(170);
    column->addWidget(m_warnings);

    auto *namesTitle = new QLabel(QStringLiteral("Nombres que llena el programa"), this);
    namesTitle->setFont(bold);
    column->addWidget(namesTitle);
    m_names = new QTreeWidget(this);
    m_names->setObjectName(QStringLiteral("Names"));
    m_names->setColumnCount(3);
    m_names->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("En esta boleta")});
    m_names->setRootIsDecorated(true);
    m_names->setUniformRowHeights(true);
    m_names->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_names->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    column->addWidget(m_names, 1);

    // Warning items carry the component's band and index in UserRole and UserRole + 1. The "no
    // warnings" item has no data, so clicking it selects nothing.
    connect(m_warnings, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QVariant band = item->data(Qt::UserRole);
        if (band.isValid())
            m_model.select(templates::ComponentRef{band.toInt(), item->data(Qt::UserRole + 1).toInt()});
    });
    // Only names the slip carries get UserRole data, so clicks on group rows or on absent names do
    // nothing.
    connect(m_names, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString name = item->data(0, Qt::UserRole).toString();
        if (!name.isEmpty())
            m_model.selectName(name);
    });
    connect(&m_model, &templates::TemplateEditModel::templateChanged, this, &TemplateContractPanel::refresh);
    refresh();
}

void TemplateContractPanel::refresh()
{
    // The whole panel is rebuilt only when the model's revision differs from the one last shown.
    if (m_revision == m_model.revision())
        return;
    m_revision = m_model.revision();
    const templates::SlipTemplate &t = m_model.slipTemplate();
    const std::vector<templates::ContractWarning> &warnings = m_model.contractWarnings();

    m_warnings->clear();
    for (const templates::ContractWarning &w : warnings) {
        const bool note = w.severity == templates::ContractWarning::Severity::Note;
        auto *item = new QListWidgetItem(
            style()->standardIcon(note ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning), w.text,
            m_warnings);
        // The component reference of each warning is stored so that a click can select it.
        item->setData(Qt::UserRole, w.ref.band);
        item->setData(Qt::UserRole + 1, w.ref.index);
    }
    if (warnings.empty()) {
        auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                         QStringLiteral("Sin avisos: el programa llena todos los nombres de su lista "
                                                        "que lleva esta boleta."),
                                         m_warnings);
        // Enabled only: the item cannot be selected and holds no data.
        item->setFlags(Qt::ItemIsEnabled);
    }

    m_names->clear();
    int carried = 0;
    QTreeWidgetItem *group = nullptr;
    std::optional<templates::ContractGroup> groupKind;
    QFont bold = m_names->font();
    bold.setBold(true);
    for (const templates::ContractUse &use : templates::contractUse(t)) {
        // Group rows are found by the group value stored in UserRole + 1, so a group that comes
        // back later reuses its row instead of getting a second one.
        if (!groupKind || *groupKind != use.entry->group) {
            // Groups may come back later in the filling's order (the
            // column detail's copy comes after the ROELA code).
            group = nullptr;
            for (int i = 0; i < m_names->topLevelItemCount(); ++i)
                if (m_names->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt() == int(use.entry->group))
                    group = m_names->topLevelItem(i);
            if (!group) {
                group = new QTreeWidgetItem(m_names, {templates::contractGroupTitle(use.entry->group)});
                group->setData(0, Qt::UserRole + 1, int(use.entry->group));
                group->setFirstColumnSpanned(true);
                group->setExpanded(true);
            }
            groupKind = use.entry->group;
        }
        // Short in the column, the whole reason in the tip.
        QString state;
        // "no" means the name is not in the slip. "sí, no se llena" means it is there but not
        // filled. With a note, barcode names are described as left empty and other names as
        // showing zero. Otherwise the state is plain "sí".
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
        // The tooltip gives the full reason; column 0 shares it.
        item->setToolTip(2, use.note.isEmpty() ? where + u'.' : where + QStringLiteral(", pero ") + use.note + u'.');
        item->setToolTip(0, item->toolTip(2));
        // Only names present in the slip count toward the summary, get bold text and become
        // clickable. The icon is a tick only when the name is filled without a note.
        if (use.ref) {
            ++carried;
            item->setData(0, Qt::UserRole, use.entry->name);
            item->setFont(0, bold);
            item->setIcon(0,
                          style()->standardIcon(use.filled && use.note.isEmpty() ? QStyle::SP_DialogApplyButton
                                                                                 : QStyle::SP_MessageBoxWarning));
        }
    }
    // Spanning is set again on every group once all rows exist, and the tree is fully expanded
    // after each rebuild.
    for (int i = 0; i < m_names->topLevelItemCount(); ++i)
        m_names->topLevelItem(i)->setFirstColumnSpanned(true);
    m_names->expandAll();

    // The total is the whole contract list, so the summary reads, for example, 5 de los 40 when
    // the slip carries five of forty names.
    const int total = int(templates::slipContract().size());
    QString summary =
        QStringLiteral("Esta boleta lleva %1 de los %2 nombres que llena el programa.").arg(carried).arg(total);
    if (!warnings.empty())
        summary += warnings.size() == 1 ? QStringLiteral(" Hay 1 aviso.")
                                        : QStringLiteral(" Hay %1 avisos.").arg(warnings.size());
    m_summary->setText(summary);
    // The count is emitted on every rebuild, even when it has not changed.
    emit warningCountChanged(int(warnings.size()));
}

} // namespace irvalta::app
