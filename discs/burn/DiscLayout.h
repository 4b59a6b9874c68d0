// discs/burn/DiscLayout.h — the files and folders of a data disc: a libisofs image tree that
// makes its own unique ISO 9660 and Joliet names. Nodes added from local files and folders, new
// empty folders, and the tree of a session already on the disc (imported through libburn's
// reads; those nodes carry an "imported" mark, since the disc's used space already counts them).
// Volume ID = the disc label, publisher "Publisher", application "Tarsel7.5". GUI thread, except
// that a running burn reads the tree (the window edits nothing meanwhile).
#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace burn {
struct burn_drive;
struct burn_source;
}  // namespace burn
struct Iso_Image;
struct Iso_Node;

class DiscLayout {
public:
    using Node = Iso_Node*;

    DiscLayout();
    ~DiscLayout();
    DiscLayout(const DiscLayout&) = delete;
    DiscLayout& operator=(const DiscLayout&) = delete;

    // A new empty tree; false (error set) when libisofs fails.
    bool Create(QString& error);
    // The tree of the last session on a grabbed drive's disc, starting at msc1; the next
    // session starts at nextBlock. False (an empty tree remains) when it cannot be read.
    bool Import(burn::burn_drive* drive, QString& error);
    bool IsValid() const { return m_image != nullptr; }
    bool HasImport() const { return m_imported; }
    uint32_t ImportEnd() const { return m_importEnd; }  // blocks of the imported image, 16-aligned

    Node Root() const;
    // A local file or folder (with everything below it) added under parent by its own name.
    // Sizes of the files added, and the counts, are added to the outputs. A raised g_bAbort
    // rolls the whole path back (null).
    Node AddPath(const QString& path, Node parent, int64_t& bytes, int& files, int& folders);
    Node AddNewFolder(const QString& name, Node parent);
    // Removes a node with everything below it; subtract tells whether its files counted in the
    // layout size (not for imported nodes). The root removes everything below it.
    bool Remove(Node node, bool& subtract);

    std::vector<Node> Children(Node dir) const;                // libisofs's order
    static std::vector<Node> Sorted(std::vector<Node> nodes);  // folders first, then by name
    Node Parent(Node node) const;
    QString Name(Node node) const;
    bool IsDir(Node node) const;
    bool IsImported(Node node) const;
    int64_t FileSize(Node node) const;  // 0 for folders
    int64_t TreeSize(Node node) const;  // the node's size, or of all files below it
    bool ChildNameExists(Node dir, const QString& name) const;
    void Count(Node dir, int& files, int& folders) const;

    // An ISO 9660 + Joliet image of the tree as a libburn source (the caller frees it). For an
    // appended session: startBlock is its first block and, for overwritable media, the new
    // volume descriptors for block 0 land in overwrite (64 KiB) once the source is read to
    // its end. Null on failure.
    burn::burn_source* MakeImageSource(const QString& label, bool joliet, uint32_t startBlock,
                                       bool appendable, uint8_t* overwrite, QString& error);
    Iso_Image* Image() const { return m_image; }

private:
    Node AddLocal(const QString& path, Node parent, int64_t& bytes, int& files, int& folders);
    void Release();
    Iso_Image* m_image = nullptr;
    bool m_imported = false;
    uint32_t m_importEnd = 0;
};
