// The app's one window, as its logic needs it.
#pragma once

namespace tarvikvpn {

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onWindowClose() = 0;
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Null removes the listener.
  virtual void setListener(WindowListener* listener) = 0;

  // While set, a close request only reaches the listener. Otherwise it ends the app.
  virtual void setPreventClose(bool prevent) = 0;
  virtual bool isPreventClose() const = 0;

  // Shows the window, in front and with the focus.
  virtual void show() = 0;
  virtual void hide() = 0;
  // Closes the window for good, which ends the app.
  virtual void destroy() = 0;
  // The system's own bars over the app, hidden while a cover takes the whole window.
  virtual void showSystemOverlays(bool show) = 0;
};

}  // namespace tarvikvpn
