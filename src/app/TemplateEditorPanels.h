#pragma once

#include "templates/TemplateEditModel.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace irvalta::app {

// The properties of the chosen component (or band) of the slip template
// editor. It shows the model's values and turns each change into one model
// edit; a refused edit shows its reason and the panel goes back to the
// model's values.
class TemplatePropertyPanel : public QWidget {
    Q_OBJECT
public:
    using ColorChooser = std::function<std::optional<QColor>(const QColor &initial)>;
    // The bytes of a PNG or JPEG file the user picks; empty when cancelled.
    using ImageChooser = std::function<QByteArray()>;

    TemplatePropertyPanel(templates::TemplateEditModel &model, ColorChooser chooseColor, ImageChooser chooseImage,
                          QWidget *parent = nullptr);

    // Puts the caret in the caption or lines of the chosen text component.
    void editText();

    // The last refused edit's reason, as shown (empty when none).
    QString shownError() const;

private:
    // The page of a component, one group of fields after the other, and
    // the page of a band.
    void buildComponentPage();
    void buildTitle(QVBoxLayout *column);
    void buildGeneral(QVBoxLayout *column);
    void buildText(QVBoxLayout *column);
    void buildFont(QVBoxLayout *column);
    void buildPen(QVBoxLayout *column);
    void buildImage(QVBoxLayout *column);
    void buildPosition(QVBoxLayout *column);
    void buildBandPage();
    void connectGeneral();
    void connectText();
    void connectFont();
    void connectColors();
    void connectPen();
    void connectImage();
    void connectPosition();
    void connectBand();

    void refresh();
    // Shows why the model refused an edit and goes back to the model's
    // values; hides the reason when the edit applied.
    void showOutcome(const Status &edit);
    // Applies `change` to a copy of the chosen component as one edit.
    void change(const QString &what, const std::function<void(templates::Component &)> &change,
                const QString &mergeKey = QString());
    void changeStyle(const QString &what, const std::function<void(templates::TextStyle &)> &change,
                     const QString &mergeKey = QString());
    void applyName();
    void applyBox();
    void chooseColorFor(QToolButton *button);

    templates::TemplateEditModel &m_model;
    ColorChooser m_chooseColor;
    ImageChooser m_chooseImage;
    bool m_refreshing = false;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_nothing = nullptr;
    QWidget *m_component = nullptr;
    QWidget *m_band = nullptr;
    QGroupBox *m_textBox = nullptr;
    QGroupBox *m_fontBox = nullptr;
    QGroupBox *m_penBox = nullptr;
    QGroupBox *m_imageBox = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_fieldLabel = nullptr;
    QLabel *m_maskLabel = nullptr;
    QLabel *m_fillLabel = nullptr;
    QLabel *m_directionLabel = nullptr;
    QLabel *m_bandTitle = nullptr;

    // The controls. Each keeps its earlier name as its object name: the
    // tests find it by that name.
    QLabel *m_title = nullptr;
    QLabel *m_errorText = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_nameHint = nullptr;
    QPlainTextEdit *m_textField = nullptr;
    QLineEdit *m_dataField = nullptr;
    QComboBox *m_maskList = nullptr;
    QComboBox *m_fontList = nullptr;
    QDoubleSpinBox *m_fontSizeSpin = nullptr;
    QCheckBox *m_boldBox = nullptr;
    QCheckBox *m_italicBox = nullptr;
    QCheckBox *m_underlineBox = nullptr;
    QToolButton *m_fontColorButton = nullptr;
    QComboBox *m_charsetList = nullptr;
    QComboBox *m_alignmentList = nullptr;
    QCheckBox *m_wordWrapBox = nullptr;
    QCheckBox *m_autoSizeBox = nullptr;
    QToolButton *m_backgroundButton = nullptr;
    QCheckBox *m_transparentBox = nullptr;
    QDoubleSpinBox *m_penWidthSpin = nullptr;
    QToolButton *m_penColorButton = nullptr;
    QToolButton *m_fillButton = nullptr;
    QCheckBox *m_noFillBox = nullptr;
    QComboBox *m_directionList = nullptr;
    QToolButton *m_imageButton = nullptr;
    QCheckBox *m_keepAspectBox = nullptr;
    QDoubleSpinBox *m_leftSpin = nullptr;
    QDoubleSpinBox *m_topSpin = nullptr;
    QDoubleSpinBox *m_widthSpin = nullptr;
    QDoubleSpinBox *m_heightSpin = nullptr;
    QDoubleSpinBox *m_bandHeightSpin = nullptr;
    QToolButton *m_bandBackgroundButton = nullptr;
    QCheckBox *m_bandTransparentBox = nullptr;
};

// The names the slip filling fills (templates/SlipContract.h): which of them the
// template carries, and the remarks on names that the filling would miss.
// Choosing a remark or a carried name selects its component.
class TemplateContractPanel : public QWidget {
    Q_OBJECT
public:
    explicit TemplateContractPanel(templates::TemplateEditModel &model, QWidget *parent = nullptr);

signals:
    // The number of remarks changed (for a tab title or the status bar).
    void warningCountChanged(int warnings);

private:
    void refresh();

    templates::TemplateEditModel &m_model;
    quint64 m_revision = ~quint64(0);

    // The controls. Each keeps its earlier name as its object name: the
    // tests find it by that name.
    QLabel *m_summary = nullptr;
    QListWidget *m_warnings = nullptr;
    QTreeWidget *m_names = nullptr;
};

} // namespace irvalta::app
