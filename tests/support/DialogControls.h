#pragma once

#include "Controls.h"
#include "app/FormSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

// The controls of the windows beside the main one (the dialogs, the slip's
// preview, the about box) as the tests reach them: by their object names.
namespace controls {

// The settings dialog (TFormSetup).
inline constexpr Control<QLineEdit> EditSMTP{"EditSMTP"};
inline constexpr Control<QLineEdit> EditPort{"EditPort"};
inline constexpr Control<QLineEdit> EditTamanoMaximo{"EditTamanoMaximo"};
inline constexpr Control<QLineEdit> EditMailUser{"EditMailUser"};
inline constexpr Control<QLineEdit> EditMailPass{"EditMailPass"};
inline constexpr Control<QLineEdit> EditCC{"EditCC"};
inline constexpr Control<QLineEdit> EditMailReply{"EditMailReply"};
inline constexpr Control<QPlainTextEdit> MemoBody{"MemoBody"};
inline constexpr Control<QLineEdit> EditOficina{"EditOficina"};
inline constexpr Control<QPushButton> BtnCambiarOficina{"BtnCambiarOficina"};
// The office page's note; the menu's entry for that page carries the same
// name, so it is looked for in the page.
inline QLabel *LabelOficina(const irvalta::app::TFormSetup &w)
{
    return find<QLabel>(*find<QWidget>(w, "PanelOficinaSection"), "LabelOficina");
}
// "Aceptar" and "Cancelar" are BitBtn3 and BitBtn1 (Controls.h).
inline constexpr Control<QPushButton> BtnProbarConexion{"BtnProbarConexion"};
inline constexpr Control<QStackedWidget> Sections{"Sections"};
// The section menu's entry (PanelCorreo, PanelMensajes, PanelOficina) and its
// label (LabelCorreo, ...).
inline const char *const kSetupEntries[] = {"Correo", "Mensajes", "Oficina"};
inline QFrame *MenuStrip(const irvalta::app::TFormSetup &w, int section)
{
    return find<QFrame>(w, QByteArray("Panel").append(kSetupEntries[section]).constData());
}
inline QLabel *MenuLabel(const irvalta::app::TFormSetup &w, int section)
{
    return find<QLabel>(*find<QWidget>(w, "PanelOpciones"),
                        QByteArray("Label").append(kSetupEntries[section]).constData());
}

// The slip templates dialog (TFormBoletasSetup).
inline constexpr Control<QTableWidget> DBGrid1{"DBGrid1"};
inline constexpr Control<QLineEdit> DBEditBoleta{"DBEditBoleta"};
// "...".
inline constexpr Control<QToolButton> SpeedButton1{"SpeedButton1"};
inline constexpr Control<QPushButton> BtnGuardar{"BtnGuardar"};
inline constexpr Control<QPushButton> BtnEditarBoleta{"BtnEditarBoleta"};
inline constexpr Control<QPushButton> BtnNuevaBoleta{"BtnNuevaBoleta"};
// "Cerrar" of the top strip.
inline constexpr Control<QLabel> Label3{"Label3"};

// The month's dialog (MonthDialog).
inline constexpr Control<QTableWidget> LVConsorcios{"LVConsorcios"};
inline constexpr Control<QCheckBox> CheckBoxTodos{"CheckBoxTodos"};
inline constexpr Control<QPushButton> BtnCrearInformes{"BtnCrearInformes"};
inline constexpr Control<QPushButton> BtnEnviar{"BtnEnviar"};
inline constexpr Control<QPushButton> BtnCancelar{"BtnCancelar"};
inline constexpr Control<QPushButton> BtnActualizar{"BtnActualizar"};
inline constexpr Control<QLabel> LabelConsorcio{"LabelConsorcio"};
inline constexpr Control<QProgressBar> ProgressConsorcio{"ProgressConsorcio"};
inline constexpr Control<QProgressBar> ProgressMes{"ProgressMes"};
inline constexpr Control<QLabel> LabelTiempo{"LabelTiempo"};
inline constexpr Control<QTableWidget> LVResumen{"LVResumen"};
inline constexpr Control<QPushButton> BtnGuardarResumen{"BtnGuardarResumen"};
inline constexpr Control<QPushButton> BtnCerrar{"BtnCerrar"};

// The slip's preview ("Ver Boleta", SlipPreviewWindow).
inline constexpr Control<QPushButton> FirstPage{"FirstPage"};
inline constexpr Control<QPushButton> PreviousPage{"PreviousPage"};
inline constexpr Control<QPushButton> NextPage{"NextPage"};
inline constexpr Control<QPushButton> LastPage{"LastPage"};
inline constexpr Control<QLabel> PageLabel{"PageLabel"};
inline constexpr Control<QPushButton> ZoomOut{"ZoomOut"};
inline constexpr Control<QPushButton> ZoomIn{"ZoomIn"};
inline constexpr Control<QComboBox> ZoomBox{"ZoomBox"};
inline constexpr Control<QScrollArea> Scroll{"Scroll"};
inline constexpr Control<QLabel> PageImage{"PageImage"};

// The about box (TAboutBox).
inline constexpr Control<QLabel> Version{"Version"};

} // namespace controls
