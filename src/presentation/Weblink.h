// A button that opens a web address in the system browser when the 3D button layer reports it clicked.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

class GUI3dMaster;
class SceneObject;

class Weblink : public ComponentT<Weblink>
{
public:
    std::string m_url; // editor-set; empty disables the link

    void Start() override;
    void LateUpdate() override;

private:
    Handle<GUI3dMaster> m_guimaster;
    // The clicked object of the previous late update: one press reported twice opens once.
    Handle<SceneObject> m_lastClickedBtn;
};
