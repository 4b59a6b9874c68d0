// bench/SettingSearch.h — finds a tool's best setting for a quality comparison: a setting is a
// vector of integers, each axis lists the values a user could pick for one of them, and the
// search walks the axes one at a time (keeping the best value of each before the next), twice
// over, so every value of every axis is tried against the best choice of the others. Scores are
// remembered; Ranked lists every setting tried, best first.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

using ToolSetting = std::vector<int>;

struct SettingAxis {
    size_t index;             // which integer of the setting
    std::vector<int> values;  // the choices offered
};

class SettingSearch {
public:
    using Score = std::function<double(const ToolSetting&)>;  // higher is better

    SettingSearch(Score score) : m_score(std::move(score)) {}

    ToolSetting Run(ToolSetting start, const std::vector<SettingAxis>& axes, int passes = 2)
    {
        ToolSetting best = std::move(start);
        double bestScore = Evaluate(best);
        for (int pass = 0; pass < passes; ++pass)
            for (const SettingAxis& axis : axes)
                for (int value : axis.values) {
                    ToolSetting trial = best;
                    trial[axis.index] = value;
                    const double s = Evaluate(trial);
                    if (s > bestScore) {
                        bestScore = s;
                        best = trial;
                    }
                }
        return best;
    }

    // Every setting tried, best first.
    std::vector<std::pair<ToolSetting, double>> Ranked() const
    {
        std::vector<std::pair<ToolSetting, double>> all(m_scores.begin(), m_scores.end());
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        return all;
    }

private:
    double Evaluate(const ToolSetting& s)
    {
        const auto found = m_scores.find(s);
        if (found != m_scores.end()) return found->second;
        return m_scores[s] = m_score(s);
    }

    Score m_score;
    std::map<ToolSetting, double> m_scores;
};
