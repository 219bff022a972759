#pragma once

namespace korvane {

// A window whose contents are built the first time it is shown, so that the side windows a user
// never opens hold no widgets. Its setters keep what they are given in the window's data and the
// build applies it; a setter that cannot wait calls EnsureBuilt.
template <class Window>
class BuiltOnShow : public Window {
public:
    using Window::Window;

    void setVisible(bool visible) override {
        if (visible) EnsureBuilt();
        Window::setVisible(visible);
    }

    void EnsureBuilt() {
        if (built) return;
        built = true;
        BuildContents();
    }

    bool Built() const { return built; }

protected:
    // The form's setupUi and what hangs off it, run once.
    virtual void BuildContents() = 0;

private:
    bool built = false;
};

}  // namespace korvane
