extern "C" {
void* OpenLibrary() {
    return nullptr;
}
void CloseLibrary() {}
void* CreateWindowManager() {
    return nullptr;
}
void* GetRichEdit() {
    return nullptr;
}
}
