package sync

// signal wakes all who wait for a change.
type signal struct{ changed chan struct{} }

func (s *signal) wait() {
	if s.changed == nil {
		s.changed = make(chan struct{})
	}
	<-s.changed
}

func (s *signal) wakeAll() {
	if s.changed != nil {
		close(s.changed)
		s.changed = nil
	}
}

type Locker interface {
	Lock()
	Unlock()
}

// Mutex is held while its channel is full, so that it is handed on in the order of asking.
type Mutex struct{ held chan struct{} }

func (m *Mutex) Lock() {
	if m.held == nil {
		m.held = make(chan struct{}, 1)
	}
	m.held <- struct{}{}
}

func (m *Mutex) TryLock() bool {
	free := len(m.held) == 0
	if free {
		m.Lock()
	}
	return free
}

func (m *Mutex) Unlock() {
	if len(m.held) == 0 {
		panic("sync: unlock of unlocked mutex")
	}
	<-m.held
}

type RWMutex struct {
	writer  Mutex
	readers WaitGroup
}

func (m *RWMutex) Lock() {
	m.writer.Lock()
	m.readers.Wait()
}

func (m *RWMutex) RLock() {
	m.writer.Lock()
	m.readers.Add(1)
	m.writer.Unlock()
}

func (m *RWMutex) Unlock()  { m.writer.Unlock() }
func (m *RWMutex) RUnlock() { m.readers.Done() }

type WaitGroup struct {
	count int
	empty signal
}

func (g *WaitGroup) Add(delta int) {
	if g.count += delta; g.count < 0 {
		panic("sync: negative WaitGroup counter")
	} else if g.count == 0 {
		g.empty.wakeAll()
	}
}

func (g *WaitGroup) Done() { g.Add(-1) }

func (g *WaitGroup) Wait() {
	if g.count > 0 {
		g.empty.wait()
	}
}

type Once struct {
	running Mutex
	done    bool
}

func (o *Once) Do(f func()) {
	o.running.Lock()
	defer o.running.Unlock()
	if !o.done {
		o.done = true
		f()
	}
}

type Map struct{ entries map[any]any }

func (m *Map) Load(key any) (any, bool) {
	value, ok := m.entries[key]
	return value, ok
}

func (m *Map) Store(key, value any) {
	if m.entries == nil {
		m.entries = map[any]any{}
	}
	m.entries[key] = value
}

func (m *Map) LoadOrStore(key, value any) (any, bool) {
	if present, ok := m.Load(key); ok {
		return present, true
	}
	m.Store(key, value)
	return value, false
}

func (m *Map) Delete(key any) { delete(m.entries, key) }

func (m *Map) Range(f func(key, value any) bool) {
	for key, value := range m.entries {
		if !f(key, value) {
			return
		}
	}
}
