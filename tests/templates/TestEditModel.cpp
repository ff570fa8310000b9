/*
 * Drives TemplateEditModel the way an editor does: opening the demo slip, selecting components by
 * name, then moving, resizing, renaming, adding and removing them, and checking the template
 * through undo, redo, saving and reloading. Other cases check that arrow nudges merge into one
 * undo step, and that refused edits leave the template, undo history, modified flag and change
 * signal untouched. The rest cover grid snapping of dragged boxes and band heights, free default
 * names, adding and removing bands, and page geometry for hit tests. Every successful save goes to
 * a temporary folder.
 */
#include "TestEditModel.h"

#include "TestRegistry.h"
#include "templates/SlipTemplateFile.h"
#include "templates/TemplateEditModel.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta::templates;

// Lets DragHandle and Box serve as data columns in draggedBoxSnaps.
Q_DECLARE_METATYPE(irvalta::templates::DragHandle)
Q_DECLARE_METATYPE(irvalta::templates::Box)

namespace {

const QString kDemo = QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2");

// A real PNG for image components; a 40 by 20 picture lets the image's proportions be checked.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

SlipTemplate loaded(const QString &path)
{
    const auto t = loadTemplate(path);
    if (!t)
        qWarning("%s", qPrintable(t.error()));
    // On a load failure the error is printed and an empty template returned, so the comparison
    // that follows fails instead of dereferencing an empty result.
    return t ? *t : SlipTemplate();
}

} // namespace

void TestEditModel::editsSurviveSavingAndLoading()
{
    TemplateEditModel model;
    const auto opened = model.open(kDemo);
    QVERIFY2(opened, qPrintable(opened.error()));
    // Kept to show, after the reload, that the edits reached the file.
    const SlipTemplate original = model.slipTemplate();

    // Move and resize a memo.
    QVERIFY(model.selectName(u"MemoDetalleRV"));
    // moveSelectedTo sets left and top absolutely, while growSelected changes width and height by
    // deltas, which leaves the position checked below as set.
    QCOMPARE(model.moveSelectedTo(12.3, 4.5).error(), QString());
    QCOMPARE(model.growSelected(-5, 2.5).error(), QString());
    const Box memoBox = model.selectedComponent()->box;
    QCOMPARE(memoBox.left, 12.3);
    QCOMPARE(memoBox.top, 4.5);

    // Rename a label.
    QVERIFY(model.selectName(u"LabelAdmNombre"));
    QCOMPARE(model.renameSelected(QStringLiteral("LabelAdministrador")).error(), QString());

    // Change a font.
    QVERIFY(model.selectName(u"LabelUF"));
    // The font is changed on a copy; replaceSelected then commits the whole copy as one step with
    // the given undo text.
    Component uf = *model.selectedComponent();
    uf.textStyle()->font.family = QStringLiteral("Liberation Serif");
    uf.textStyle()->font.pointSize = 14;
    uf.textStyle()->font.italic = true;
    uf.textStyle()->font.color = QColor(0x80, 0x20, 0x20);
    QCOMPARE(model.replaceSelected(uf, QStringLiteral("Cambiar la fuente de LabelUF")).error(), QString());

    // Add one of each kind, then delete one again.
    const int detail = *model.slipTemplate().bandOf(BandKind::Detail);
    for (const ComponentKind kind : {ComponentKind::Label, ComponentKind::Memo, ComponentKind::DataField,
                                     ComponentKind::Rectangle, ComponentKind::Line, ComponentKind::Image})
        QCOMPARE(model.addComponent(kind, detail, {20, 30}, pngBytes(40, 20)).error(), QString());
    QVERIFY(model.selectedComponent());
    QCOMPARE(int(model.selectedComponent()->kind()), int(ComponentKind::Image));
    // The 40 by 20 picture is twice as wide as high, and a height of 15 keeps that 2:1 shape.
    QCOMPARE(model.selectedComponent()->box.height, 15.0); // the picture's proportions
    // Memo1 is the memo the loop added, given the first free memo name.
    QVERIFY(model.selectName(u"Memo1"));
    QCOMPARE(model.removeSelected().error(), QString());
    QVERIFY(!model.slipTemplate().find(u"Memo1"));

    // An undone and redone step is as good as one made.
    model.undo();
    QVERIFY(model.slipTemplate().find(u"Memo1"));
    model.redo();
    QVERIFY(!model.slipTemplate().find(u"Memo1"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Editada.QR2"));
    QCOMPARE(model.saveAs(path).error(), QString());
    QCOMPARE(model.path(), path);
    QVERIFY(!model.isModified());

    const SlipTemplate back = loaded(path);
    QCOMPARE(back, model.slipTemplate());
    QVERIFY(!(back == original));
    QCOMPARE(back.find(u"MemoDetalleRV")->box, memoBox);
    QVERIFY(back.find(u"LabelAdministrador"));
    QVERIFY(!back.find(u"LabelAdmNombre"));
    QCOMPARE(back.find(u"LabelUF")->textStyle()->font, uf.textStyle()->font);
    QCOMPARE(std::get<Label>(back.find(u"Label1")->content).caption, QStringLiteral("Etiqueta"));
    // A new label gets the caption "Etiqueta" and a 30 by 5 box at the position it was added.
    QCOMPARE(back.find(u"Label1")->box, (Box{20, 30, 30, 5}));
    QVERIFY(back.find(u"Data1"));
    // Six components were added and one removed, five more than the demo's detail band had.
    QCOMPARE(back.bands[detail].components.size(), original.bands[detail].components.size() + 5);
}

void TestEditModel::undoAndRedoGiveBackEveryStep()
{
    TemplateEditModel model;
    const auto opened = model.open(kDemo);
    QVERIFY2(opened, qPrintable(opened.error()));
    // states[0] is the opened template, and one state is pushed after each of the five edits.
    std::vector<SlipTemplate> states{model.slipTemplate()};

    QVERIFY(model.selectName(u"LabelUF"));
    QCOMPARE(model.moveSelectedTo(50, 3).error(), QString());
    states.push_back(model.slipTemplate());
    QCOMPARE(model.undoText(), QStringLiteral("Mover LabelUF"));
    QCOMPARE(model.renameSelected(QStringLiteral("LabelUnidad")).error(), QString());
    states.push_back(model.slipTemplate());
    QCOMPARE(model.undoText(), QStringLiteral("Cambiar el nombre de LabelUF"));
    QCOMPARE(model.setBandHeight(0, 33.3).error(), QString());
    states.push_back(model.slipTemplate());
    QCOMPARE(model.addComponent(ComponentKind::Rectangle, 0, {1, 1}).error(), QString());
    states.push_back(model.slipTemplate());
    QCOMPARE(model.undoText(), QStringLiteral("Agregar rectángulo"));
    QCOMPARE(model.removeSelected().error(), QString());
    states.push_back(model.slipTemplate());

    // Walks back from the second-to-last state, so each undo must give exactly the state before
    // the step it undoes, down to the opened template.
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        QVERIFY(model.canUndo());
        model.undo();
        QCOMPARE(model.slipTemplate(), states[std::size_t(i)]);
    }
    QVERIFY(!model.canUndo());
    // Undone back to the opened template, the model is no longer modified.
    QVERIFY(!model.isModified());
    for (std::size_t i = 1; i < states.size(); ++i) {
        QVERIFY(model.canRedo());
        model.redo();
        QCOMPARE(model.slipTemplate(), states[i]);
    }
    QVERIFY(!model.canRedo());

    // A new edit after an undo drops what could be redone.
    model.undo();
    QVERIFY(model.canRedo());
    QVERIFY(model.selectName(u"LabelUnidad"));
    // Any new edit after an undo, even a small nudge, clears the redo history.
    QCOMPARE(model.nudgeSelected(0.1, 0).error(), QString());
    QVERIFY(!model.canRedo());
}

void TestEditModel::arrowStepsMakeOneUndoStep()
{
    TemplateEditModel model;
    const auto opened = model.open(kDemo);
    QVERIFY2(opened, qPrintable(opened.error()));
    QVERIFY(model.selectName(u"ReciboNro"));
    const Box start = model.selectedComponent()->box;

    // The seven nudges right and one nudge up are merged into one step; one undo leaves nothing
    // more to undo.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(model.nudgeSelected(0.1, 0).error(), QString());
    QCOMPARE(model.nudgeSelected(0, -0.1).error(), QString());
    // QCOMPARE compares doubles fuzzily, so seven additions of 0.1 match start.left + 0.7.
    QCOMPARE(model.selectedComponent()->box.left, start.left + 0.7);
    QCOMPARE(model.selectedComponent()->box.top, start.top - 0.1);
    model.undo();
    QVERIFY(!model.canUndo());
    QCOMPARE(model.selectedComponent()->box, start);

    // Steps there and back leave nothing to undo.
    model.redo();
    model.undo();
    // A nudge and its reverse cancel out: no step remains and the model is not modified.
    QCOMPARE(model.nudgeSelected(0.1, 0).error(), QString());
    QCOMPARE(model.nudgeSelected(-0.1, 0).error(), QString());
    QVERIFY(!model.canUndo());
    QVERIFY(!model.isModified());

    // Choosing again starts a new step; growing is a step of its own.
    QCOMPARE(model.nudgeSelected(0.1, 0).error(), QString());
    QVERIFY(model.selectName(u"ReciboNro"));
    QCOMPARE(model.nudgeSelected(0.1, 0).error(), QString());
    QCOMPARE(model.growSelected(0.1, 0).error(), QString());
    QCOMPARE(model.growSelected(0.1, 0.1).error(), QString());
    model.undo();
    QCOMPARE(model.selectedComponent()->box.width, start.width);
    QCOMPARE(model.selectedComponent()->box.left, start.left + 0.2);
    model.undo();
    QCOMPARE(model.selectedComponent()->box.left, start.left + 0.1);

    // The floor is 0: a step left from 0 changes nothing and adds no step.
    QCOMPARE(model.moveSelectedTo(0, 0).error(), QString());
    QCOMPARE(model.nudgeSelected(-0.1, -0.1).error(), QString());
    QCOMPARE(model.selectedComponent()->box.left, 0.0);
    QCOMPARE(model.selectedComponent()->box.top, 0.0);
    model.undo();
    QCOMPARE(model.selectedComponent()->box.left, start.left + 0.1);
    QCOMPARE(model.selectedComponent()->box.top, start.top);
}

void TestEditModel::refusedEditsChangeNothing_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("reason");
    // "labeluf2" collides with LabelUF2 in the title band because names ignore letter case; bands
    // are numbered from 1 in messages.
    QTest::newRow("name taken, other case")
        << QStringLiteral("rename:labeluf2")
        << QStringLiteral("el nombre \"labeluf2\" está repetido (el componente \"LabelUF2\" de la banda 1 (título) y "
                          "el componente \"labeluf2\" de la banda 2 (detalle)); los nombres no distinguen mayúsculas "
                          "de minúsculas");
    QTest::newRow("blank in name")
        << QStringLiteral("rename:Label UF")
        << QStringLiteral(
               "el componente \"Label UF\" de la banda 2 (detalle): el nombre \"Label UF\" no es válido: "
               "empieza con una letra o \"_\" y sigue con letras sin acentos, dígitos o \"_\", sin espacios");
    // The unnamed label is named by its position, component 2 of band 2, since it has no name to
    // show.
    QTest::newRow("label without name")
        << QStringLiteral("rename:")
        << QStringLiteral("el componente 2 (etiqueta) de la banda 2 (detalle): no tiene nombre (las etiquetas, los "
                          "memos y los campos de datos lo necesitan)");
    // 300 mm exceeds the 277 mm printable height of the page.
    QTest::newRow("band too high")
        << QStringLiteral("band:300")
        << QStringLiteral("la banda 2 (detalle) mide 300 mm de alto; debe medir más de 0 y no más que el alto "
                          "imprimible de la página (277 mm)");
}

void TestEditModel::refusedEditsChangeNothing()
{
    QFETCH(QString, edit);
    QFETCH(QString, reason);
    SlipTemplate t;
    // The title band has a frame rectangle and LabelUF2; the detail band has two labels, so
    // LabelUF lives in band index 1.
    t.bands.push_back({BandKind::Title, 20, QColor(), {}});
    t.bands[0].components.push_back({QString(), {0, 0, 190, 20}, Rectangle{}});
    t.bands[0].components.push_back({QStringLiteral("LabelUF2"), {5, 5, 20, 5}, Label{QStringLiteral("U.F."), {}}});
    t.bands.push_back({BandKind::Detail, 40, QColor(), {}});
    t.bands[1].components.push_back(
        {QStringLiteral("LabelUnidad"), {0, 0, 20, 5}, Label{QStringLiteral("Unidad"), {}}});
    t.bands[1].components.push_back({QStringLiteral("LabelUF"), {25, 0, 20, 5}, Label{QStringLiteral("U.F."), {}}});
    QCOMPARE(t.check().error(), QString());
    TemplateEditModel model;
    model.setTemplate(t);
    QVERIFY(model.selectName(u"LabelUF"));
    QSignalSpy changes(&model, &TemplateEditModel::templateChanged);

    // "rename:" is 7 characters and "band:" 5; the band edit targets currentBand, which selecting
    // LabelUF made the detail band.
    const irvalta::Status refused = edit.startsWith(u"rename:")
        ? model.renameSelected(edit.mid(7))
        : model.setBandHeight(model.currentBand(), edit.mid(5).toDouble());
    QVERIFY(!refused);
    QCOMPARE(refused.error(), reason);
    QCOMPARE(model.slipTemplate(), t);
    QVERIFY(!model.canUndo());
    QVERIFY(!model.isModified());
    // A refused edit emits no templateChanged.
    QCOMPARE(changes.count(), 0);
}

void TestEditModel::modifiedFollowsTheSavedTemplate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Boleta.QR2"));
    QVERIFY(QFile::copy(kDemo, path));
    TemplateEditModel model;
    const auto opened = model.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    // The flag is expected to flip four times: modified by the nudge, cleared by save, set by undo
    // and cleared by redo.
    QSignalSpy flips(&model, &TemplateEditModel::modifiedChanged);
    QVERIFY(!model.isModified());

    QVERIFY(model.selectName(u"LabelUF"));
    QCOMPARE(model.nudgeSelected(0, 0.5).error(), QString());
    QVERIFY(model.isModified());
    QCOMPARE(model.save().error(), QString());
    QVERIFY(!model.isModified());
    QCOMPARE(loaded(path), model.slipTemplate());

    model.undo();
    QVERIFY(model.isModified()); // the file has the step that was undone
    model.redo();
    QVERIFY(!model.isModified());
    QCOMPARE(flips.count(), 4);
}

void TestEditModel::saveAsNeedsAFolder()
{
    TemplateEditModel model;
    const auto opened = model.open(kDemo);
    QVERIFY2(opened, qPrintable(opened.error()));
    QVERIFY(model.selectName(u"LabelUF"));
    QCOMPARE(model.nudgeSelected(1, 0).error(), QString());
    QTemporaryDir dir;
    // The folders do not exist, so saveAs fails; the error names the native path, and the model
    // keeps its old path and its modified flag.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/Boleta.QR2"));
    const auto refused = model.saveAs(path);
    QVERIFY(!refused);
    QVERIFY2(refused.error().contains(QDir::toNativeSeparators(path)), qPrintable(refused.error()));
    QVERIFY(model.isModified());
    QCOMPARE(model.path(), kDemo);
    QVERIFY(!QFile::exists(path));

    TemplateEditModel fresh;
    // A model that never opened or saved a file has no path to save to.
    QCOMPARE(fresh.save().error(), QStringLiteral("La boleta todavía no tiene archivo: use \"Guardar como\"."));
}

void TestEditModel::draggedBoxSnaps_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<double>("grid");
    QTest::addColumn<DragHandle>("handle");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<Box>("expected");
    // From the box (10.2, 5, 20, 8).
    QTest::newRow("move on 1 mm grid") << true << 1.0 << DragHandle::Move << 0.37 << 0.62 << Box{11, 6, 20, 8};
    QTest::newRow("move on 0.5 mm grid") << true << 0.5 << DragHandle::Move << 0.37 << 0.62 << Box{10.5, 5.5, 20, 8};
    // Without snapping, positions still round to 0.1 mm: 10.57 becomes 10.6 and 5.62 becomes 5.6.
    QTest::newRow("move without grid") << false << 1.0 << DragHandle::Move << 0.37 << 0.62 << Box{10.6, 5.6, 20, 8};
    QTest::newRow("move stops at 0") << true << 1.0 << DragHandle::Move << -30.0 << -30.0 << Box{0, 0, 20, 8};
    // The dragged edge snaps, not the width: the right edge at 30.2 + 4.4 = 34.6 snaps to 35,
    // giving width 24.8; dy is ignored for a side handle.
    QTest::newRow("right edge") << true << 1.0 << DragHandle::Right << 4.4 << 9.0 << Box{10.2, 5, 24.8, 8};
    QTest::newRow("left edge") << true << 1.0 << DragHandle::Left << -3.0 << 0.0 << Box{7, 5, 23.2, 8};
    // The left edge would reach 50.2 but stops at the fixed right edge 30.2, leaving width 0.
    QTest::newRow("left past right") << true << 1.0 << DragHandle::Left << 40.0 << 0.0 << Box{30.2, 5, 0, 8};
    // On a 2 mm grid the right edge 31.2 snaps to 32 (width 21.8) and the bottom 14 stays at 14
    // (height 9).
    QTest::newRow("bottom-right") << true << 2.0 << DragHandle::BottomRight << 1.0 << 1.0 << Box{10.2, 5, 21.8, 9};
    // Unsnapped, the top 4.74 rounds to 4.7 and the height 8.26 to 8.3, while the left 10.24
    // rounds back to 10.2.
    QTest::newRow("top-left") << false << 1.0 << DragHandle::TopLeft << 0.04 << -0.26 << Box{10.2, 4.7, 20, 8.3};
    // The top stops at 0 while the bottom stays at 13, so the height grows to 13.
    QTest::newRow("top above band") << true << 1.0 << DragHandle::Top << 0.0 << -9.0 << Box{10.2, 0, 20, 13};
}

void TestEditModel::draggedBoxSnaps()
{
    QFETCH(bool, snap);
    QFETCH(double, grid);
    QFETCH(DragHandle, handle);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(Box, expected);
    TemplateEditModel model;
    model.setSnapToGrid(snap);
    model.setGridStep(grid);
    const Box got = model.draggedBox({10.2, 5, 20, 8}, handle, dx, dy);
    // Each side is compared separately as a double with QCOMPARE's fuzzy match.
    QCOMPARE(got.left, expected.left);
    QCOMPARE(got.top, expected.top);
    QCOMPARE(got.width, expected.width);
    QCOMPARE(got.height, expected.height);
}

void TestEditModel::bandHeightDrag()
{
    TemplateEditModel model;
    model.setGridStep(1);
    // 40 + 2.4 = 42.4 snaps to 42 on the 1 mm grid.
    QCOMPARE(model.draggedBandHeight(40, 2.4), 42.0);
    QCOMPARE(model.draggedBandHeight(40, -60), 1.0);   // one grid step at least
    QCOMPARE(model.draggedBandHeight(40, 400), 277.0); // the printable height at most
    model.setSnapToGrid(false);
    // Unsnapped, 42.44 still rounds to a tenth, giving 42.4.
    QCOMPARE(model.draggedBandHeight(40, 2.44), 42.4);
    // The default template's only band is the detail band at index 0.
    QCOMPARE(model.setBandHeight(0, model.draggedBandHeight(60, 2.44)).error(), QString());
    QCOMPARE(model.slipTemplate().bands[0].height, 62.4);
    QCOMPARE(model.undoText(), QStringLiteral("Cambiar el alto de la banda detalle"));
}

void TestEditModel::newComponentsGetFreeNames()
{
    TemplateEditModel model; // an empty template with one detail band
    QCOMPARE(model.freeName(ComponentKind::Label), QStringLiteral("Label1"));
    QCOMPARE(model.addComponent(ComponentKind::Label, 0, {0, 0}).error(), QString());
    QCOMPARE(model.addComponent(ComponentKind::Label, 0, {0, 10}).error(), QString());
    QCOMPARE(model.selectedComponent()->name, QStringLiteral("Label2"));
    // Renaming the second label frees the name Label2 for the next label.
    QCOMPARE(model.renameSelected(QStringLiteral("LABEL3")).error(), QString());
    QCOMPARE(model.freeName(ComponentKind::Label), QStringLiteral("Label2"));
    QCOMPARE(model.addComponent(ComponentKind::Label, 0, {0, 20}).error(), QString());
    // The lowest free number is taken: Label1 and Label2 are in use, and "LABEL3" holds 3 whatever
    // its case.
    QCOMPARE(model.freeName(ComponentKind::Label), QStringLiteral("Label4")); // "LABEL3" has 3
    QCOMPARE(model.freeName(ComponentKind::Memo), QStringLiteral("Memo1"));
    QCOMPARE(model.freeName(ComponentKind::DataField), QStringLiteral("Data1"));
    // Rectangles get no default name.
    QCOMPARE(model.freeName(ComponentKind::Rectangle), QString());
    // Defaults are sound and snapped to the grid.
    const Component memo = model.newComponent(ComponentKind::Memo, {3.4, 7.6});
    // A new memo is 60 by 20, and its position {3.4, 7.6} snaps to {3, 8}.
    QCOMPARE(memo.box, (Box{3, 8, 60, 20}));
    const Component line = model.newComponent(ComponentKind::Line, {1, 1});
    QCOMPARE(line.box.height, 0.0);
    // Components with default names raise no contract warnings.
    QCOMPARE(checkContract(model.slipTemplate()).size(), std::size_t(0));
    // An image needs a picture.
    QCOMPARE(model.addComponent(ComponentKind::Image, 0, {0, 0}, QByteArray("not a picture")).error(),
             QStringLiteral("el componente 4 (imagen) de la banda 1 (detalle): la imagen no es PNG ni JPEG"));
    // Band 3 does not exist in a one-band template, so the add is refused.
    QCOMPARE(model.addComponent(ComponentKind::Label, 3, {0, 0}).error(), QStringLiteral("elija primero la banda"));
}

void TestEditModel::dataFieldBringsTheDataset()
{
    TemplateEditModel model;
    QVERIFY(!model.slipTemplate().dataset);
    // Adding the first data field also adds a dataset on Liquidacion.DB; a single undo removes
    // both.
    QCOMPARE(model.addComponent(ComponentKind::DataField, 0, {5, 5}).error(), QString());
    QVERIFY(model.slipTemplate().dataset);
    QCOMPARE(model.slipTemplate().dataset->table, QStringLiteral("Liquidacion.DB"));
    model.undo();
    QVERIFY(!model.slipTemplate().dataset);
    QVERIFY(model.slipTemplate().bands[0].components.empty());
}

void TestEditModel::movesIntoAnotherBand()
{
    TemplateEditModel model;
    const auto opened = model.open(kDemo);
    QVERIFY2(opened, qPrintable(opened.error()));
    QVERIFY(model.selectName(u"LabelUF"));
    const ComponentRef from = *model.selection();
    const int summary = *model.slipTemplate().bandOf(BandKind::Summary);
    QVERIFY(from.band != summary);
    const std::size_t count = model.slipTemplate().bands[summary].components.size();
    // The moved component goes to the end of the summary band at the given position, and selection
    // and current band follow it.
    QCOMPARE(model.moveSelectedToBand(summary, 7.5, 2).error(), QString());
    QCOMPARE(model.selection()->band, summary);
    QCOMPARE(model.selection()->index, int(count));
    QCOMPARE(model.currentBand(), summary);
    QCOMPARE(model.selectedComponent()->name, QStringLiteral("LabelUF"));
    QCOMPARE(model.selectedComponent()->box.left, 7.5);
    // Undo puts the component back in its old band at its old index.
    model.undo();
    QCOMPARE(*model.selection(), from);
    QCOMPARE(model.slipTemplate().bands[summary].components.size(), count);
}

void TestEditModel::pageGeometryAndHitTests()
{
    TemplateEditModel model;
    const auto opened = model.open(kDemo);
    QVERIFY2(opened, qPrintable(opened.error()));
    const SlipTemplate &t = model.slipTemplate();
    // Bands stack from a 10 mm top margin and are 190 mm wide from a 10 mm left margin.
    QCOMPARE(model.bandTop(0), 10.0);
    QCOMPARE(model.bandTop(1), 10.0 + t.bands[0].height);
    QCOMPARE(model.bandRect(1), QRectF(10, 10 + t.bands[0].height, 190, t.bands[1].height));

    const ComponentRef uf = *t.locate(u"LabelUF");
    const QRectF r = model.componentRect(uf);
    // Component rects are page coordinates: the band's left margin plus the box's left.
    QCOMPARE(r.left(), 10 + t.bands[uf.band].components[uf.index].box.left);
    QCOMPARE(model.componentAt(r.center()), std::optional<ComponentRef>(uf));
    QCOMPARE(model.bandAt(r.center()), uf.band);
    // The band's frame is drawn first, so the label is found over it; the
    // frame is found where nothing else is.
    const std::optional<ComponentRef> frame = model.componentAt({10.1, 10.1});
    QVERIFY(frame);
    QCOMPARE(int(t.bands[frame->band].components[frame->index].kind()), int(ComponentKind::Rectangle));
    // A line of no height is hit within the tolerance.
    TemplateEditModel lines;
    QCOMPARE(lines.addComponent(ComponentKind::Line, 0, {20, 20}).error(), QString());
    // The line lies at page y 30 (band top 10 plus 20); a point 0.3 mm off misses it with the
    // default tolerance and hits it with 0.5.
    QVERIFY(!lines.componentAt({30, 30.3}));
    QCOMPARE(lines.componentAt({30, 30.3}, 0.5), std::optional<ComponentRef>(ComponentRef{0, 0}));
    // A point below every band belongs to no band and gives -1.
    QCOMPARE(lines.bandAt({5, 300}), -1);
    QCOMPARE(lines.canvasSize(), QSizeF(210, 297));
    QCOMPARE(lines.setBandHeight(0, 277).error(), QString());
    QCOMPARE(lines.addBand(BandKind::Summary, 50).error(), QString());
    // The canvas grows past the page to hold both bands plus 10 mm margins above and below: 10 +
    // 277 + 50 + 10.
    QCOMPARE(lines.canvasSize(), QSizeF(210, 10 + 277 + 50 + 10));
}

void TestEditModel::bandsCanBeAddedAndRemoved()
{
    TemplateEditModel model;
    // The title band goes before the detail band at index 0 and becomes the current band.
    QCOMPARE(model.addBand(BandKind::Title, 20).error(), QString());
    QCOMPARE(model.slipTemplate().bands[0].kind, BandKind::Title);
    QCOMPARE(model.currentBand(), 0);
    // The detail band exists already, and a second one of a kind is refused.
    QCOMPARE(model.addBand(BandKind::Detail, 20).error(), QStringLiteral("ya hay una banda de tipo detalle"));
    QCOMPARE(model.removeBand(1).error(), QString());
    QCOMPARE(model.slipTemplate().bands.size(), std::size_t(1));
    QCOMPARE(model.addComponent(ComponentKind::Label, 0, {0, 0}).error(), QString());
    // Three undos reach the default template: the adding of the title band, the band removal and
    // the label each made one step, and the refused add made none.
    model.undo();
    model.undo();
    model.undo();
    QCOMPARE(model.slipTemplate(), TemplateEditModel().slipTemplate());
}

IRVALTA_TEST(TestEditModel)
