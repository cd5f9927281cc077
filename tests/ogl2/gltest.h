// A GL context for renderer tests: a small shown frame with a GL canvas and a context
// created without attributes, current, with GLEW initialised (as the platform proof does).
#pragma once

class GlTestContext {
public:
    GlTestContext();
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    bool wx_started_ = false;
    void* frame_ = nullptr;
    void* context_ = nullptr;
};
