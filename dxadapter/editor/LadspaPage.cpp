// dxadapter/editor/LadspaPage.cpp — rows of controls from a plug-in's port hints.
#include "LadspaPage.h"

#include "DxPrompts.h"
#include "platform/com/ClassRegistry.h"
#include "platform/text/TypedNumber.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <cmath>

namespace {

constexpr int kPageSliderSteps = 10000;
constexpr int kPageWidth = 420;
constexpr int kPageRowHeight = 28;
constexpr float kPageRate = 44100.f;  // rate-relative bounds are shown at this rate

QString PageNumber(float value)
{
    return QString::number(double(value), 'g', 6);
}

// The boxes take only what can be part of a number, as typed: a letter is dropped at once
// instead of the whole text being refused later. Numbers are written with '.' whatever the
// user's locale, as the page shows them; a ',' typed or pasted is that point too.
class LadspaNumberValidator final : public QDoubleValidator {
public:
    explicit LadspaNumberValidator(QObject* parent) : QDoubleValidator(parent)
    {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        setLocale(c);
        setNotation(QDoubleValidator::ScientificNotation);
    }
    State validate(QString& input, int& pos) const override
    {
        input = WithDecimalPoint(input);
        return QDoubleValidator::validate(input, pos);
    }
};

QValidator* NumberOnly(QObject* parent)
{
    return new LadspaNumberValidator(parent);
}

// What a box holds, as the page reads a typed number.
float LadspaTypedValue(const QLineEdit* edit, bool* ok)
{
    return WithDecimalPoint(edit->text()).toFloat(ok);
}

}  // namespace

TLadspaPage::~TLadspaPage()
{
    delete m_widget.data();
}

void TLadspaPage::Register()
{
    RegisterComClass(kLadspaPageClsid, ClassKind::PropertyPage, "LADSPA controls",
                     []() -> IUnknown* { return static_cast<IPropertyPage*>(new TLadspaPage); });
}

HRESULT TLadspaPage::SetPageSite(IPropertyPageSite* site)
{
    m_site = ComPtr<IPropertyPageSite>::Share(site);
    return S_OK;
}

HRESULT TLadspaPage::SetObjects(uint32_t count, IUnknown** objects)
{
    Deactivate();  // the rows the widgets speak to are replaced
    if (count == 0) {
        m_object.Reset();
        m_rows.clear();
        return S_OK;
    }
    if (!objects || !objects[0]) return E_POINTER;
    ComPtr<ILadspaControls> controls;
    objects[0]->QueryInterface(ILadspaControls::kIid, reinterpret_cast<void**>(controls.Receive()));
    if (!controls) return E_NOINTERFACE;
    m_object = controls;
    BuildRows();
    return S_OK;
}

void TLadspaPage::BuildRows()
{
    m_rows.clear();
    for (const LadspaControl& c : m_object->Plugin().Controls()) {
        Row row;
        row.control = c;
        const int d = c.hint.HintDescriptor;
        const float scale = LADSPA_IS_HINT_SAMPLE_RATE(d) ? kPageRate : 1.f;
        row.toggled = LADSPA_IS_HINT_TOGGLED(d);
        row.integer = LADSPA_IS_HINT_INTEGER(d);
        row.low = LADSPA_IS_HINT_BOUNDED_BELOW(d) ? c.hint.LowerBound * scale : 0.f;
        row.high = LADSPA_IS_HINT_BOUNDED_ABOVE(d) ? c.hint.UpperBound * scale
                                                   : std::max(row.low + 1.f, c.defaultValue * 2);
        row.logarithmic = LADSPA_IS_HINT_LOGARITHMIC(d) && row.low > 0 && row.high > row.low;
        m_rows.push_back(row);
    }
}

int TLadspaPage::SliderPosition(const Row& row, float value) const
{
    if (row.high <= row.low) return 0;
    const double t = row.logarithmic ? std::log(std::max(value, row.low) / row.low) /
                                           std::log(row.high / row.low)
                                     : (double(value) - row.low) / (double(row.high) - row.low);
    return int(std::lround(std::clamp(t, 0.0, 1.0) * kPageSliderSteps));
}

float TLadspaPage::SliderValue(const Row& row, int position) const
{
    const double t = double(position) / kPageSliderSteps;
    double v = row.logarithmic ? row.low * std::pow(double(row.high) / row.low, t)
                               : row.low + t * (double(row.high) - row.low);
    if (row.integer) v = std::round(v);
    return float(v);
}

HRESULT TLadspaPage::Activate(HWND parent, const RECT* rect, ComBool)
{
    if (!m_object) return E_UNEXPECTED;
    delete m_widget.data();
    m_widget = new QWidget(parent);
    m_widget->setObjectName(QStringLiteral("LadspaPage"));
    auto* grid = new QGridLayout(m_widget);
    grid->setContentsMargins(6, 6, 6, 6);
    const std::vector<float>& values = m_object->Values();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        row.value = i < values.size() ? values[i] : row.control.defaultValue;
        const int r = int(i);
        grid->addWidget(new QLabel(QString::fromStdString(row.control.name), m_widget), r, 0);
        row.edit = new QLineEdit(m_widget);
        row.edit->setObjectName(QStringLiteral("Edit%1").arg(r));
        row.edit->setFixedWidth(80);
        row.edit->setValidator(NumberOnly(row.edit));
        if (row.toggled) {
            row.check = new QCheckBox(m_widget);
            row.check->setObjectName(QStringLiteral("Check%1").arg(r));
            grid->addWidget(row.check, r, 1);
            QObject::connect(row.check, &QCheckBox::toggled,
                             [this, i](bool on) { Edited(m_rows[i], on ? 1.f : 0.f); });
        } else {
            row.slider = new QSlider(Qt::Horizontal, m_widget);
            row.slider->setObjectName(QStringLiteral("Slider%1").arg(r));
            row.slider->setRange(0, kPageSliderSteps);
            grid->addWidget(row.slider, r, 1);
            QObject::connect(row.slider, &QSlider::valueChanged, [this, i](int position) {
                Edited(m_rows[i], SliderValue(m_rows[i], position));
            });
        }
        grid->addWidget(row.edit, r, 2);
        QObject::connect(row.edit, &QLineEdit::editingFinished, [this, i] {
            Row& edited = m_rows[i];
            bool ok = false;
            const float v = LadspaTypedValue(edited.edit, &ok);
            Edited(edited, ok ? v : edited.value);
        });
        ShowValue(row);
    }
    grid->setRowStretch(int(m_rows.size()), 1);
    m_widget->hide();
    Move(rect);
    m_dirty = false;
    return S_OK;
}

void TLadspaPage::ShowValue(Row& row)
{
    m_showing = true;
    if (row.slider) row.slider->setValue(SliderPosition(row, row.value));
    if (row.check) row.check->setChecked(row.value > 0);
    row.edit->setText(PageNumber(row.value));
    m_showing = false;
}

void TLadspaPage::Edited(Row& row, float value)
{
    if (m_showing) return;
    row.value = value;
    ShowValue(row);
    m_dirty = true;
    if (m_site) m_site->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

HRESULT TLadspaPage::Deactivate()
{
    delete m_widget.data();
    for (Row& row : m_rows) row.slider = nullptr, row.check = nullptr, row.edit = nullptr;
    return S_OK;
}

HRESULT TLadspaPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info) return E_POINTER;
    if (!m_object) return E_UNEXPECTED;
    const char* name = m_object->Plugin().Descriptor().Name;
    info->pszTitle = SysAllocString(ToWide(name ? name : ""));
    info->size = {kPageWidth, int32_t(m_rows.size()) * kPageRowHeight + 16};
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT TLadspaPage::Show(uint32_t command)
{
    if (m_widget) m_widget->setVisible(command != SW_HIDE);
    return S_OK;
}

HRESULT TLadspaPage::Move(const RECT* rect)
{
    if (!rect) return E_POINTER;
    if (m_widget)
        m_widget->setGeometry(rect->left, rect->top, rect->right - rect->left,
                              rect->bottom - rect->top);
    return S_OK;
}

// What a box shows is what the filter gets, whether or not its edit was finished (by Enter or
// by leaving the box): a box whose text differs from its row's value and reads as a number
// gives the row that number.
void TLadspaPage::TakeTypedValues()
{
    for (Row& row : m_rows) {
        if (!row.edit || row.edit->text() == PageNumber(row.value)) continue;
        bool ok = false;
        const float typed = LadspaTypedValue(row.edit, &ok);
        if (ok) Edited(row, typed);
    }
}

HRESULT TLadspaPage::Apply()
{
    if (!m_object) return E_UNEXPECTED;
    TakeTypedValues();
    std::vector<float>& values = m_object->Values();
    for (size_t i = 0; i < m_rows.size() && i < values.size(); ++i) values[i] = m_rows[i].value;
    m_dirty = false;
    return S_OK;
}

HRESULT TLadspaPage::Help(const char16_t*)
{
    if (!m_object) return E_UNEXPECTED;
    const LADSPA_Descriptor& d = m_object->Plugin().Descriptor();
    DxShowMessage(m_widget, QStringLiteral("Name: %1\nMaker: %2\nCopyright: %3\nID: %4")
                                .arg(QString::fromUtf8(d.Name ? d.Name : ""),
                                     QString::fromUtf8(d.Maker ? d.Maker : ""),
                                     QString::fromUtf8(d.Copyright ? d.Copyright : ""))
                                .arg(qulonglong(d.UniqueID)));
    return S_OK;
}
