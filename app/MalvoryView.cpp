/*
 * Implements the views behind the terminal, learning and settings windows: one class whose role
 * decides what it builds and what closing it does. The terminal owns its auxiliary views, each of
 * which points back to it through m_pTerminal, and a shared liveness flag lets posted callbacks
 * skip a view that has gone. Closing the terminal quits the event loop; closing an auxiliary view
 * hides it and posts its removal from the terminal's list. The first paint of each view registers
 * the Ctrl + keypad-multiply hotkey, which only the terminal acts on, by toggling recording.
 */
#include "app/MalvoryView.h"

#include "app/Appearance.h"
#include "app/ControlIds.h"
#include "app/Images.h"
#include "app/Layout.h"
#include "config/SettingsStore.h"
#include "platform/Debug.h"
#include "platform/EventLoop.h"
#include "platform/Font.h"
#include "platform/Hotkey.h"
#include "platform/Painter.h"
#include "platform/Screen.h"

#include <string>

namespace malvory {

namespace {

constexpr const char* kHotKeyAtom = "PressingCtrlStar";
constexpr std::wstring_view kAuxiliaryTitle = L"Анализ команды";

// Gives the window system's instance name for each role; any other value counts as the terminal.
const char* InstanceOf(ViewRole role)
{
    switch (role) {
    case ViewRole::Terminal: return "terminal";
    case ViewRole::Learn: return "learn";
    case ViewRole::Settings: return "settings";
    }
    return "terminal";
}

} // namespace

// A view created with no terminal is the terminal itself and points to itself.
CMalvoryView::CMalvoryView(SettingsStore& settings, CommandHost& host, ViewRole role, CMalvoryView* terminal)
    : m_settings(settings), m_host(host), m_role(role), m_pTerminal(terminal ? terminal : this), m_close(settings),
      m_minimise(settings), m_settingsButton(settings), m_title(settings), m_record(settings),
      m_prompt(settings, host),
      m_learnTitle(settings), m_learnClose(settings), m_browse(settings), m_remember(settings)
{
}

// Clearing the flag first makes callbacks already posted for this view return without touching it.
CMalvoryView::~CMalvoryView()
{
    *m_alive = false;
    // The auxiliary windows are owned here and go first, while the terminal still exists.
    m_auxiliary.clear();
}

Outcome CMalvoryView::Create(const std::wstring& title, WindowStyle style, CMalvoryView* owner)
{
    WindowOptions options;
    options.style = style;
    options.text = title;
    options.instance = InstanceOf(m_role);
    options.parent = owner ? owner->GetWindow() : nullptr;
    auto window = Window::Create(options, *this);
    if (!window)
        return window.error();
    m_window = std::move(*window);
    return Outcome::Ok();
}

// Three fonts: regular at size 16 for texts, heavy at 16 for buttons, and semibold at 18 for the
// prompt, the marker and the phrase fields.
void CMalvoryView::CreateFonts()
{
    m_font1 = Font::Create({L"Tahoma", 16, 400});
    m_font2 = Font::Create({L"Tahoma", 16, 900});
    m_font3 = Font::Create({L"Tahoma", 18, 600});
}

void CMalvoryView::CreateControls()
{
    if (!m_window)
        return;
    CreateFonts();
    Window& parent = *m_window;
    const std::vector<ControlPlace> places = TerminalLayout(m_nWidth, m_nHeight);
    // Looks up a control's place by identifier; one missing from the layout gets an empty
    // rectangle.
    auto rectOf = [&](int id) {
        for (const ControlPlace& place : places)
            if (place.id == id)
                return place.rect;
        return Rect{};
    };
    // A control the window system refuses stays absent; the rest of the terminal still works.
    (void)m_close.Create(parent, *this, kIdCloseButton, L"X", rectOf(kIdCloseButton));
    (void)m_minimise.Create(parent, *this, kIdMinimiseButton, L"_", rectOf(kIdMinimiseButton));
    (void)m_settingsButton.Create(parent, *this, kIdSettingsButton, L"Настройки", rectOf(kIdSettingsButton));
    (void)m_title.Create(parent, *this, kIdTitleButton, m_window->Text(), rectOf(kIdTitleButton));
    (void)m_record.Create(parent, *this, kIdRecordButton, L"R", rectOf(kIdRecordButton));
    m_minimise.SetFont(m_font2);
    m_close.SetFont(m_font2);
    m_settingsButton.SetFont(m_font1);
    m_title.SetFont(m_font1);
    // The title strip drags the terminal, and the record button flips its checked look with each
    // click.
    m_title.m_bDragHandle = true;
    m_title.SetFrame(this);
    m_record.SetFont(m_font1);
    m_record.m_bToggle = true;
    (void)m_marker.Create(parent, *this, kIdPromptMarker, L"#", rectOf(kIdPromptMarker), kTextWordBreak);
    m_marker.SetFont(m_font3);
    (void)m_response.Create(parent, *this, kIdResponseLine, L"", rectOf(kIdResponseLine), kTextWordBreak);
    m_response.SetFont(m_font1);
    (void)m_prompt.Create(parent, *this, kIdPrompt, L"", rectOf(kIdPrompt));
    m_prompt.SetFont(m_font3);
    if (m_prompt.GetWindow())
        m_prompt.GetWindow()->SetFocus();
}

void CMalvoryView::Place()
{
    if (m_window)
        m_window->SetRect(Rect::FromSize(m_nPosX, m_nPosY, m_nWidth, m_nHeight));
}

void CMalvoryView::Show()
{
    if (m_window)
        m_window->Show();
}

void CMalvoryView::RedrawNow()
{
    if (m_window) {
        m_window->Invalidate();
        m_window->UpdateNow();
    }
}

void CMalvoryView::Destroy()
{
    // The liveness check makes a second close, such as from both the button and the window system,
    // do nothing.
    if (!m_window || !*m_alive)
        return;
    if (m_nIDHotKeyRecord)
        UnregisterHotKey(*m_window, m_nIDHotKeyRecord);
    *m_alive = false;
    m_window->Hide();
    // For the terminal, quitting the loop is the whole close; the object stays until its owner
    // releases it.
    if (m_role == ViewRole::Terminal) {
        EventLoop::Quit(0);
        return;
    }
    CMalvoryView* terminal = m_pTerminal;
    // The terminal's learning pointer is cleared at once, so a new phrase opens a fresh window.
    if (terminal->m_pLearnWnd == this)
        terminal->m_pLearnWnd = nullptr;
    // The object goes at the next turn of the loop: the command that destroys it is still running inside it.
    EventLoop::Post([terminal, view = this] { terminal->RemoveAuxiliary(view); });
}

void CMalvoryView::RemoveAuxiliary(CMalvoryView* view)
{
    // Erasing the unique pointer frees the view; a view that is not in the list is ignored.
    std::erase_if(m_auxiliary, [view](const std::unique_ptr<CMalvoryView>& v) { return v.get() == view; });
}

void CMalvoryView::ShowResponse(const std::wstring& text)
{
    m_response.SetText(text);
    RedrawNow();
}

void CMalvoryView::ClearPrompt()
{
    m_prompt.SetText(L"");
}

void CMalvoryView::FocusPrompt()
{
    if (Window* window = m_prompt.GetWindow()) {
        window->Invalidate();
        window->UpdateNow();
        window->SetFocus();
    }
}

void CMalvoryView::OpenSettingsWindow()
{
    // The settings window uses the same title text as the learning window and adds no controls.
    OpenAuxiliary(ViewRole::Settings, kAuxiliaryTitle, WindowStyle::Captioned);
}

CMalvoryView* CMalvoryView::OpenAuxiliary(ViewRole role, std::wstring_view title, WindowStyle style,
                                          const std::function<void(CMalvoryView&)>& addControls)
{
    // The new view is owned by this terminal, takes its size, and opens 100 pixels above it.
    auto view = std::make_unique<CMalvoryView>(m_settings, m_host, role, this);
    const Point position = AuxiliaryWindowPosition(GetWorkArea(m_window.get()), m_nWidth, m_nPosY);
    view->m_nWidth = m_nWidth;
    view->m_nHeight = m_nHeight;
    view->m_nPosX = position.x;
    view->m_nPosY = position.y;
    // On failure the new view is dropped and nullptr is returned.
    if (!view->Create(std::wstring(title), style, this))
        return nullptr;
    if (addControls)
        addControls(*view);
    view->Place();
    view->Show();
    view->RedrawNow();
    // The returned pointer stays valid until RemoveAuxiliary erases the view.
    m_auxiliary.push_back(std::move(view));
    return m_auxiliary.back().get();
}

void CMalvoryView::OnRecord()
{
    if (m_pVoiceHandler)
        m_pVoiceHandler->OnRecord(*this);
}

void CMalvoryView::OnEraseBackground(Painter& painter)
{
    if (!m_window)
        return;
    const Rect rect = m_window->GetRect();
    // The painter works in client coordinates, so only the window's size is taken from its
    // rectangle.
    const Rect client{0, 0, rect.Width(), rect.Height()};
    painter.FillRect(client, m_settings.colour(SkinColour::AppBg));
    painter.DrawFrame(client, m_settings.colour(SkinColour::AppBorder));
}

void CMalvoryView::OnPaint(Painter&)
{
    // The setup runs on the first paint only, once the window is on screen.
    if (m_bPainted || !m_window)
        return;
    m_bPainted = true;
    m_window->SetIcon(IconImage());
    m_nIDHotKeyRecord = GlobalAtom(kHotKeyAtom);
    // Required output, not a leftover: the program's two diagnostic lines, which tests wait for.
    DebugTrace("m_nIDHotKeyRecord = " + std::to_string(static_cast<int>(m_nIDHotKeyRecord)));
    // Fails when another window holds the combination; typing and the voice button still work.
    (void)RegisterHotKey(*m_window, m_nIDHotKeyRecord, kControl, Key::KeypadMultiply);
}

void CMalvoryView::OnMouseDown(const MouseEvent& event)
{
    // Presses on the bare window and on the static texts move the window, like a caption.
    if (event.button == MouseButton::Left && m_window)
        m_window->BeginMoveDrag(event.screen);
}

void CMalvoryView::OnMoved(Point topLeft)
{
    // Moves reported while minimised are ignored, so the saved position stays where the window
    // was.
    if (m_bMinimized)
        return;
    m_nPosX = topLeft.x;
    m_nPosY = topLeft.y;
}

void CMalvoryView::OnRestored()
{
    m_bMinimized = false;
    RedrawNow();
}

void CMalvoryView::OnCloseRequest()
{
    Destroy();
}

void CMalvoryView::OnHotKey(unsigned id)
{
    // Required output, not a leftover (the second diagnostic line).
    DebugTrace("CAltTabDlg::OnHotKey");
    // Every view logs the hotkey, but only the terminal toggles.
    if (id != m_nIDHotKeyRecord || m_role != ViewRole::Terminal)
        return;
    ToggleRecording();
}

void CMalvoryView::ToggleRecording()
{
    // Before the first paint the record button has no window yet, and the hotkey is not registered either.
    if (!m_bPainted || m_role != ViewRole::Terminal)
        return;
    // On the hotkey path no click reaches the button, so the toggle flips it here.
    m_record.m_bChecked = !m_record.m_bChecked;
    m_record.Redraw();
    OnRecord();
    // With recordStayOnTop set, the terminal is also brought forward.
    if (m_settings.recordStayOnTop && m_window)
        m_window->Activate();
    if (m_window)
        m_window->UpdateNow();
}

void CMalvoryView::BringToFront()
{
    if (!m_bPainted || !m_window)
        return;
    m_window->Activate();
    m_window->UpdateNow();
}

void CMalvoryView::OnCommand(int id)
{
    switch (id) {
    case kIdSettingsButton:
        OpenSettingsWindow();
        break;
    case kIdCloseButton:
    case kIdLearnClose:
        Destroy();
        break;
    case kIdMinimiseButton:
        if (m_window)
            m_window->Minimise();
        // The flag stops OnMoved from saving the minimised position until OnRestored clears it.
        m_bMinimized = true;
        break;
    case kIdRecordButton:
        OnRecord();
        break;
    case kIdBrowseButton:
        BrowseForTarget();
        break;
    case kIdRememberButton:
        RememberCommand();
        break;
    default:
        break;
    }
}

// Controls ask their view for colours by identifier, and the colours are read from the settings on
// each call.
ControlColours CMalvoryView::ColoursFor(int id)
{
    return ViewControlColours(id, m_settings);
}

} // namespace malvory
