// The other half: a widget class of the same name, as the screenshot struct and the UI's Image once were.
namespace kv {
class Graphic {
  public:
    virtual ~Graphic() = default;
    virtual void draw() {}
};
class Picture : public Graphic {
  public:
    float fill = 1.0f;
    void draw() override {}
};
}  // namespace kv

int main() {
    kv::Graphic* widget = new kv::Picture;
    widget->draw();
    delete widget;
    return 0;
}
