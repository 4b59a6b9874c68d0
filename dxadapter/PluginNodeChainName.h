// dxadapter/PluginNodeChainName.h — the chains the multi-filter keeps for its plug-in
// nodes: the state of node k of a chain preset lives in the plug-in library's store as the
// chain "MF_<k>_<preset>". They are the multi-filter's own, so the windows that offer the
// user's chains leave them out.
#pragma once
#include <QRegularExpression>
#include <QString>

inline QString PluginNodeChainName(int node, const QString& preset)
{
    return QStringLiteral("MF_%1_%2").arg(node).arg(preset);
}

inline bool IsPluginNodeChainName(const QString& name)
{
    static const QRegularExpression kNodeChain(QStringLiteral("^MF_[0-9]+_"),
                                               QRegularExpression::CaseInsensitiveOption);
    return kNodeChain.match(name).hasMatch();
}
