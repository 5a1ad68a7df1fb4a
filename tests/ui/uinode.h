#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/uibase.h"

// A node of a class of its own that writes down what happens to it: its frames,
// its drawing, its callbacks and its deletion, in one shared list.
class RecordingNode : public UIBase {
public:
    RecordingNode(std::string name, std::vector<std::string>& log, GenericPoint<float> at = {},
                  UIBase* newMother = nullptr, GenericPoint<float> size = {})
        : name(std::move(name)), log(log) {
        Place(at, newMother);
        w = size.x;
        h = size.y;
    }
    ~RecordingNode() override { log.push_back(name + ".~"); }

    // Installs the five callbacks, which write down what they receive.
    void Listen() {
        onMouseEnter = [this](UIBase* node, GenericPoint<float> p) { Note(node, "enter", p); };
        onMouseLeave = [this](UIBase* node, GenericPoint<float> p) { Note(node, "leave", p); };
        onMousePress = [this](UIBase* node, int button, GenericPoint<float> p) {
            Note(node, "press" + std::to_string(button), p);
        };
        onMouseRelease = [this](UIBase* node, int button, GenericPoint<float> p) {
            Note(node, "release" + std::to_string(button), p);
        };
        onKey = [this](UIBase* node, int key) {
            this->log.push_back(this->name + ".key" + std::to_string(key) + (node == this ? "" : "?"));
        };
    }

    void Update(float dt) override {
        if (!hidden) {
            log.push_back(name + ".Update");
            if (onUpdate) {
                auto once = std::move(onUpdate);
                onUpdate = nullptr;
                once(*this);
            }
        }
        UIBase::Update(dt);
    }
    void Render(GenericPoint<float> at) override {
        if (!hidden) log.push_back(name + ".Render(" + Text2(at) + ")");
        UIBase::Render(at);
    }
    void NotifyChildrens() override {
        log.push_back(name + ".Notify");
        UIBase::NotifyChildrens();
    }

    // Runs once, at the start of the next Update.
    std::function<void(RecordingNode&)> onUpdate;
    std::string name;

private:
    static std::string Text2(GenericPoint<float> p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    void Note(UIBase* node, const std::string& what, GenericPoint<float> p) {
        log.push_back(name + "." + what + "(" + Text2(p) + ")" + (node == this ? "" : "?"));
    }
    std::vector<std::string>& log;
};
