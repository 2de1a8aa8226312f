#include "tests/support/shown_form.h"

#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/widgets.h"

#include <QWindow>

#include <exception>

namespace {

// QVERIFY and its kind return from a void function only.
void Show(const std::unique_ptr<TForm1>& form)
{
    try {
        form->DoCreate();
        form->CreateHandle();
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&WidgetOf(*form)));
    QTRY_VERIFY(AreaOf(*form->OpenGLControl1).Surface()->isExposed());
}

} // namespace

std::unique_ptr<TForm1> ShowNewForm()
{
    auto form = std::make_unique<TForm1>();
    Show(form);
    if (QTest::currentTestFailed())
        return nullptr;
    return form;
}

QStringList TickAndCompare(TForm1& form, float angle, float axisX, float axisY, double tolerance)
{
    form.Angle = angle;
    form.AxisX = axisX;
    form.AxisY = axisY;
    form.Timer1Timer(form.Timer1);
    // The frame shows the pose from before the tick's advance, in the area's
    // full viewport.
    const auto faces = PyramidModel::Project(angle, axisX, axisY,
        PyramidModel::AspectOf(QSize(form.Width(), form.Height())), Designed::Area().size());
    return WaitForPicture(WidgetOf(*form.OpenGLControl1), faces, tolerance);
}
