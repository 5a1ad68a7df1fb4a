#pragma once

// A state's cache of textures and sounds. For now it caches nothing: decoding
// and the shared handles come with the graphics layer.
class AssetMannager {
public:
    AssetMannager() = default;
    AssetMannager(const AssetMannager&) = delete;
    AssetMannager& operator=(const AssetMannager&) = delete;

    void erase() {}
};
