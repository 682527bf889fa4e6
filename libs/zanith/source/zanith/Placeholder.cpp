namespace brum {}
