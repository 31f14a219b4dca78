#pragma once
// Something that can be asked to draw its layer again.
class IRenderListener {
 public:
  virtual ~IRenderListener() = default;
  virtual void RequestRender() = 0;
};
